/*
 * Gathers the filesystem's own figures beside a finished scan and renders them as summary text or
 * as JSON. unseen_space_for starts from measure_unseen_space(path). It gives nullopt whenever that
 * does, then adds the scanned size of the tree's root, the counts of skipped entries and the
 * unreadable count. with_filesystem_lines and put_filesystem_member only read the resulting
 * UnseenSpace, so either can follow it in any order.
 */
#include "cli/unseen_space.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/format.h"
#include "tree/utf8.h"

namespace vellora {

std::optional<UnseenSpace> unseen_space_for(const std::string& path, const ScanTree& tree,
                                            const SkipKinds& skipped, uint64_t unreadable) {
    auto space = measure_unseen_space(path);
    if (!space) return std::nullopt;
    // The root's disk size is taken only when the tree holds its root; otherwise scanned keeps the
    // value measure_unseen_space gave it.
    if (tree.contains(tree.root)) space->scanned = tree.get(tree.root).disk_size();
    // Each skipped entry counts once: the Snapshot kind goes to snapshots, and every other kind
    // goes to skipped.
    for (const auto& [node, kind] : skipped) {
        if (kind == SkipReason::Kind::Snapshot) {
            ++space->snapshots;
        } else {
            ++space->skipped;
        }
    }
    space->unreadable = unreadable;
    return space;
}

std::string with_filesystem_lines(const std::string& summary, const UnseenSpace& space) {
    std::string lines;
    lines += "  Filesystem used:             " + format_size(space.used) + "\n";
    lines += "  Deleted files still open:    " + format_size(space.deleted_open);
    if (!space.holders.empty()) {
        lines += " (held by ";
        // At most five holders are named. With eight holders, five are listed and then ", 3 more".
        for (size_t i = 0; i < space.holders.size() && i < 5; ++i) {
            if (i) lines += ", ";
            // The process name passes through lossy_utf8 and then escape_controls before it is
            // formatted.
            lines += fmt::format("{} [{}]", escape_controls(lossy_utf8(space.holders[i].process)),
                                 space.holders[i].pid);
        }
        if (space.holders.size() > 5) lines += fmt::format(", {} more", space.holders.size() - 5);
        lines += ")";
    }
    lines += "\n";
    // The reserved line appears only when some blocks are reserved.
    if (space.reserved > 0)
        lines += "  Reserved blocks (free):      " + format_size(space.reserved) + "\n";
    lines += "  Space not found by the scan: " + format_size(space.not_found());
    std::vector<std::string> causes;
    if (space.snapshots > 0) causes.push_back(fmt::format("{} snapshots left out", space.snapshots));
    if (space.skipped > 0) causes.push_back(fmt::format("{} folders left out", space.skipped));
    if (space.unreadable > 0)
        causes.push_back(fmt::format("{} entries unreadable", space.unreadable));
    // The causes follow the not-found figure in one parenthesis, e.g. " (2 snapshots left out, 1
    // entries unreadable)".
    if (!causes.empty()) lines += " (" + fmt::format("{}", fmt::join(causes, ", ")) + ")";
    lines += "\n";
    // Before the closing rule, the summary's last line.
    const size_t last = summary.rfind('\n', summary.size() >= 2 ? summary.size() - 2 : 0);
    // With no earlier newline, the lines simply follow the summary.
    if (last == std::string::npos) return summary + lines;
    return summary.substr(0, last + 1) + lines + summary.substr(last + 1);
}

void put_filesystem_member(JsonWriter& w, const UnseenSpace& space) {
    w.key("filesystem").begin_object();
    w.key("used").value(space.used);
    w.key("scanned").value(space.scanned);
    w.key("deleted_open").value(space.deleted_open);
    w.key("reserved").value(space.reserved);
    w.key("not_found").value(space.not_found());
    w.key("snapshots_skipped").value(space.snapshots);
    w.key("folders_skipped").value(space.skipped);
    w.key("unreadable").value(space.unreadable);
    w.key("holders").begin_array();
    for (const DeletedFileHolder& h : space.holders) {
        w.begin_object();
        // The pid is widened to uint64_t before it is written.
        w.key("pid").value(static_cast<uint64_t>(h.pid));
        w.key("process").value(h.process);
        w.key("path").value(h.path);
        w.key("bytes").value(h.bytes);
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

}  // namespace vellora
