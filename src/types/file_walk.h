#pragma once

// Every file below a folder, as the views that sum files by kind or age see
// them: files the tab's filters hide and links whose sizes another link
// carries are left out, so the sums match the folder's total.

#include <span>
#include <vector>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"

namespace vellora {

// The walk in steps, so that a window can spread it over frames: depth
// first, children in stored order; removed nodes are skipped with everything
// below them. The tree must not change between steps.
class FileWalk {
  public:
    FileWalk(const ScanTree& tree, uint64_t current) {
        if (!tree.contains(current)) return;
        const NodeRef start = tree.get(current);
        if (start.has_name() && start.is_dir()) stack_.push_back(start.children());
    }
    bool done() const { return stack_.empty(); }

    // Calls `visit(NodeRef file, uint64_t size)` for the counted files among
    // the next `budget` entries; `size` is the file's size in `mode`. True
    // once the walk is over.
    template <typename Visit>
    bool step(const ScanTree& tree, size_t budget, SizeMode mode, const FileFilter* filter,
              Visit&& visit) {
        for (size_t seen = 0; seen < budget && !stack_.empty();) {
            std::span<const NodeIndex>& rest = stack_.back();
            if (rest.empty()) {
                stack_.pop_back();
                continue;
            }
            const NodeIndex id = rest.front();
            rest = rest.subspan(1);
            ++seen;
            if (!tree.contains(id)) continue;
            const NodeRef node = tree.get(id);
            if (!node.has_name()) continue;
            if (node.is_dir()) {
                if (node.has_children()) stack_.push_back(node.children());
                continue;
            }
            if (node.counted_elsewhere()) continue;
            if (filter != nullptr && !filter->passes(node)) continue;
            visit(node, size_in_mode(node, mode));
        }
        return stack_.empty();
    }

  private:
    std::vector<std::span<const NodeIndex>> stack_;
};

// The whole walk at once.
template <typename Visit>
void for_each_file_below(const ScanTree& tree, uint64_t current, SizeMode mode,
                         const FileFilter* filter, Visit&& visit) {
    FileWalk walk(tree, current);
    walk.step(tree, SIZE_MAX, mode, filter, visit);
}

}  // namespace vellora
