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
    if (tree.contains(tree.root)) space->scanned = tree.get(tree.root).disk_size();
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
        for (size_t i = 0; i < space.holders.size() && i < 5; ++i) {
            if (i) lines += ", ";
            lines += fmt::format("{} [{}]", escape_controls(lossy_utf8(space.holders[i].process)),
                                 space.holders[i].pid);
        }
        if (space.holders.size() > 5) lines += fmt::format(", {} more", space.holders.size() - 5);
        lines += ")";
    }
    lines += "\n";
    if (space.reserved > 0)
        lines += "  Reserved blocks (free):      " + format_size(space.reserved) + "\n";
    lines += "  Space not found by the scan: " + format_size(space.not_found());
    std::vector<std::string> causes;
    if (space.snapshots > 0) causes.push_back(fmt::format("{} snapshots left out", space.snapshots));
    if (space.skipped > 0) causes.push_back(fmt::format("{} folders left out", space.skipped));
    if (space.unreadable > 0)
        causes.push_back(fmt::format("{} entries unreadable", space.unreadable));
    if (!causes.empty()) lines += " (" + fmt::format("{}", fmt::join(causes, ", ")) + ")";
    lines += "\n";
    // Before the closing rule, the summary's last line.
    const size_t last = summary.rfind('\n', summary.size() >= 2 ? summary.size() - 2 : 0);
    if (last == std::string::npos) return summary + lines;
    return summary.substr(0, last + 1) + lines + summary.substr(last + 1);
}

std::string with_filesystem_object(const std::string& doc, const UnseenSpace& space,
                                   std::string& error) {
    using ojson = nlohmann::ordered_json;
    ojson fs;
    fs["used"] = space.used;
    fs["scanned"] = space.scanned;
    fs["deleted_open"] = space.deleted_open;
    fs["reserved"] = space.reserved;
    fs["not_found"] = space.not_found();
    fs["snapshots_skipped"] = space.snapshots;
    fs["folders_skipped"] = space.skipped;
    fs["unreadable"] = space.unreadable;
    ojson holders = ojson::array();
    for (const DeletedFileHolder& h : space.holders)
        holders.push_back({{"pid", h.pid},
                           {"process", lossy_utf8(h.process)},
                           {"path", lossy_utf8(h.path)},
                           {"bytes", h.bytes}});
    fs["holders"] = std::move(holders);
    const size_t close = doc.rfind('}');
    if (close == std::string::npos) {
        error = "the report is not a JSON object";
        return {};
    }
    std::string body;
    try {
        body = fs.dump(2);
    } catch (const std::exception& e) {
        error = e.what();
        return {};
    }
    // Indented one level, as a member of the report.
    std::string member = "  \"filesystem\": ";
    for (const char c : body) {
        member.push_back(c);
        if (c == '\n') member += "  ";
    }
    size_t end = close;
    while (end > 0 && (doc[end - 1] == '\n' || doc[end - 1] == ' ')) --end;
    const bool empty = end > 0 && doc[end - 1] == '{';
    return doc.substr(0, end) + (empty ? "\n" : ",\n") + member + "\n" + doc.substr(close);
}

}  // namespace vellora
