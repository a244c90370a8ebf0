/*
 * Writes one tab-separated line per copy for each duplicate group that wastes bytes, in the order
 * of result.groups.
 */
#include "cli/duplicates_report.h"

#include <fmt/format.h>

#include "tree/utf8.h"

namespace vellora {

std::string duplicates_report(const ScanTree& tree, const std::string& shown_root,
                              const DuplicateResult& result) {
    std::string out;
    uint64_t number = 0;
    for (const DuplicateGroup& g : result.groups) {
        // Skipped groups take no number, so the printed numbers run 1, 2, 3 without gaps.
        if (g.wasted == 0) continue;
        ++number;
        for (const DuplicateCopy& c : g.copies) {
            // A folder group's copy size is read from its own node in the tree; a file group
            // prints the group's size for every copy.
            const uint64_t size = g.folders ? tree.get(c.node).size() : g.size;
            std::string path = escape_controls(lossy_utf8(tree.full_path(c.node, shown_root)));
            if (g.folders && (path.empty() || path.back() != '/')) path += '/';
            out += fmt::format("{}\t{}\t{}\n", number, size, path);
        }
    }
    return out;
}

}  // namespace vellora
