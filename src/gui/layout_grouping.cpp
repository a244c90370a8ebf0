/*
 * Decides which children of a node get their own tile and which small files merge into one group
 * tile, based on the area the node has on screen. visible_children lists the named children that
 * pass the filter, sized by the current mode. group_threshold turns the children's total and the
 * area into a cutoff size. compute_grouped_children merges files under the cutoff into a
 * GROUP_NODE entry. compute_small_files lists those same merged files, largest first, up to
 * kMaxSmallFiles.
 */
#include "gui/layout_grouping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellora {

namespace {

// A saturating sum: it stops at the uint64 maximum instead of wrapping around.
uint64_t sum_sizes(const std::vector<SizedNode>& entries) {
    uint64_t total = 0;
    for (const auto& e : entries) {
        total = e.size > std::numeric_limits<uint64_t>::max() - total
                    ? std::numeric_limits<uint64_t>::max()
                    : total + e.size;
    }
    return total;
}

bool is_folder(const ScanTree& tree, uint64_t node) { return tree.get(node).is_dir(); }

void sort_largest_first(std::vector<SizedNode>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SizedNode& a, const SizedNode& b) { return a.size > b.size; });
}

}  // namespace

// The area in units of 500, rounded and never below 1. For example, 1240 gives 2.48, which rounds
// to 2; 200 gives 0.4, which rounds to 0 and becomes 1.
uint32_t area_bucket(float area) {
    const float rounded = std::round(area / 500.0f);
    uint32_t bucket = 0;
    if (!(rounded > 0.0f)) {
        bucket = 0;  // negative or NaN
    } else if (rounded >= 4294967296.0f) {
        bucket = std::numeric_limits<uint32_t>::max();
    } else {
        bucket = static_cast<uint32_t>(rounded);
    }
    return bucket == 0 ? 1 : bucket;
}

// The size at which a child's share of the area reaches 100. For example, a total of 1,000,000
// over an area of 50,000 gives (100 / 50000) × 1,000,000 = 2000. A zero area or zero total gives
// kMaxGroupThreshold, and every result is capped there.
uint64_t group_threshold(uint64_t total, float area) {
    uint64_t threshold = kMaxGroupThreshold;
    if (area > 0.0f && total > 0) {
        const float t = (100.0f / area) * static_cast<float>(total);
        if (!(t > 0.0f)) {
            threshold = 0;
        } else if (t >= 18446744073709551616.0f) {
            threshold = std::numeric_limits<uint64_t>::max();
        } else {
            threshold = static_cast<uint64_t>(t);
        }
    }
    return std::min(threshold, kMaxGroupThreshold);
}

std::vector<SizedNode> visible_children(const LayoutSource& src, uint64_t node) {
    std::vector<SizedNode> out;
    if (!src.tree.contains(node)) return out;
    const auto children = src.tree.get(node).children();
    out.reserve(children.size());
    for (const NodeIndex c : children) {
        if (!src.tree.contains(c)) continue;
        const NodeRef child = src.tree.get(c);
        if (child.name().empty()) continue;
        // Unnamed children are always skipped; the filter applies to files only, never to folders.
        if (!child.is_dir() && src.filter && !src.filter->passes(child)) continue;
        out.push_back({c, size_in_mode(child, src.size_mode)});
    }
    return out;
}

GroupedChildren compute_grouped_children(const LayoutSource& src, uint64_t node, float area) {
    std::vector<SizedNode> children = visible_children(src, node);
    const uint64_t threshold = group_threshold(sum_sizes(children), area);

    GroupedChildren g;
    // Merged files are dropped from the list in place, keeping the others in order.
    size_t kept = 0;
    for (const SizedNode& c : children) {
        // Folders keep their own tile however small they are; only files merge.
        if (c.size < threshold && !is_folder(src.tree, c.node)) {
            g.group_size = c.size > std::numeric_limits<uint64_t>::max() - g.group_size
                               ? std::numeric_limits<uint64_t>::max()
                               : g.group_size + c.size;
            ++g.group_count;
        } else {
            children[kept++] = c;
        }
    }
    children.resize(kept);
    if (g.group_count > 0) {
        g.has_group = true;
        // The group entry is sorted with the rest by its summed size.
        children.push_back({GROUP_NODE, g.group_size});
    }
    sort_largest_first(children);
    g.entries = std::move(children);
    return g;
}

std::vector<SizedNode> compute_small_files(const LayoutSource& src, uint64_t node, float area) {
    std::vector<SizedNode> children = visible_children(src, node);
    const uint64_t threshold = group_threshold(sum_sizes(children), area);
    std::erase_if(children, [&](const SizedNode& c) {
        // Keeps exactly the files that compute_grouped_children merges for the same node and area.
        return !(c.size < threshold) || is_folder(src.tree, c.node);
    });
    // Only the largest few are shown, so a partial sort would do, but it must
    // stay stable for equal sizes.
    sort_largest_first(children);
    if (children.size() > kMaxSmallFiles) children.resize(kMaxSmallFiles);
    return children;
}

}  // namespace vellora
