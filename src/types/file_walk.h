#pragma once

// Every file below a folder, as the views that sum files by kind or age see
// them: files the tab's filters hide and links whose sizes another link
// carries are left out, so the sums match the folder's total.

#include <span>
#include <vector>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"

namespace vellora {

// Calls `visit(NodeRef file, uint64_t size)` for each counted file below
// `current` (at any depth), depth first, children in stored order; `size`
// is the file's size in `mode`. Removed nodes are skipped with everything
// below them.
template <typename Visit>
void for_each_file_below(const ScanTree& tree, uint64_t current, SizeMode mode,
                         const FileFilter* filter, Visit&& visit) {
    if (!tree.contains(current)) return;
    const NodeRef start = tree.get(current);
    if (!start.has_name()) return;
    if (!start.is_dir()) return;
    std::vector<std::span<const NodeIndex>> stack;
    stack.push_back(start.children());
    while (!stack.empty()) {
        std::span<const NodeIndex>& rest = stack.back();
        if (rest.empty()) {
            stack.pop_back();
            continue;
        }
        const NodeIndex id = rest.front();
        rest = rest.subspan(1);
        if (!tree.contains(id)) continue;
        const NodeRef node = tree.get(id);
        if (!node.has_name()) continue;
        if (node.is_dir()) {
            if (node.has_children()) stack.push_back(node.children());
            continue;
        }
        if (node.counted_elsewhere()) continue;
        if (filter != nullptr && !filter->passes(node)) continue;
        visit(node, size_in_mode(node, mode));
    }
}

}  // namespace vellora
