/*
 * Builds the tooltip lines about hard links, files shared with the outside and partial reads,
 * along with the link mark of a list row, all from flags and totals on the tree's nodes.
 */
#include "gui/views/disk_facts_tooltip.h"

#include "ncdu/import.h"
#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {

std::vector<DiskFactLine> disk_fact_lines(const Translations& t, const ScanTree& tree,
                                          uint64_t node) {
    std::vector<DiskFactLine> out;
    if (!tree.contains(node)) return out;
    const NodeRef n = tree[node];
    // A hard link gets its here or elsewhere line only when the tree does not count links.
    if (n.hard_link() && !tree.count_links())
        out.push_back({n.counted_elsewhere() ? t.link_counted_elsewhere : t.link_counted_here});
    // The walk for files shared from outside runs only when the tree holds hard links, and it adds
    // a line only for a nonzero disk size.
    if (n.is_dir() && tree.hard_link_count() > 0) {
        const uint64_t shared = tree.shared_outside(node).disk_size;
        if (shared > 0) out.push_back({fill(t.shared_outside, format_size(shared, t))});
    }
    // Of these lines, only the partial-read line is flagged as a warning.
    if (const std::string_view why = n.partial_error(); !why.empty())
        out.push_back({fill(t.partly_read, read_error_text(t, why)), true});
    return out;
}

std::string read_error_text(const Translations& t, std::string_view why) {
    // The import's own marker is translated; any other text is made valid UTF-8 and has its
    // control characters escaped before it is shown.
    if (why == kImportReadError) return t.import_read_incompletely;
    return escape_controls(lossy_utf8(why));
}

std::string with_link_mark(const Translations& t, const ScanTree& tree, uint64_t node,
                           std::string_view text) {
    std::string out(text);
    if (tree.contains(node) && tree[node].counted_elsewhere())
        out.append("  · ").append(t.link_list_mark);
    return out;
}

}  // namespace vellora
