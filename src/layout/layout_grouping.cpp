#include "layout/layout_grouping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layout/layout_sort.h"
#include "tree/quantities.h"

namespace vellora {

namespace {

// A visible child with what grouping needs to know about it, gathered in one
// walk over the arena so that large folders are read only once.
struct Child {
    uint64_t size;
    NodeIndex node;
    bool dir;
    bool unreadable;
};

template <typename F>
void for_each_visible_child(const LayoutSource& src, uint64_t node, F&& visit) {
    if (!src.tree.contains(node)) return;
    for (const NodeIndex c : src.tree.get(node).children()) {
        if (!src.tree.contains(c)) continue;
        const NodeRef child = src.tree.get(c);
        if (!child.has_name()) continue;
        const bool dir = child.is_dir();
        if (!dir && src.filter && !src.filter->passes(child)) continue;
        const uint64_t size = shown_size(child, src.size_mode, src.filter);
        const bool failed = unreadable(child);
        // Under a filter a folder holding nothing that passes is left out;
        // one that could not be read may hold anything and stays.
        if (dir && src.filter && size == 0 && !failed) continue;
        visit(Child{size, c, dir, failed});
    }
}

// The visible children and the threshold below which their files merge. The
// list lives in a buffer kept between calls: a folder of a million files
// would otherwise cost a fresh 16 MB allocation, and its page faults, on
// every relayout.
const std::vector<Child>& children_and_threshold(const LayoutSource& src, uint64_t node, float area,
                                                 uint64_t& threshold) {
    thread_local std::vector<Child> children;
    children.clear();
    uint64_t total = 0;
    bool any_unreadable = false;
    for_each_visible_child(src, node, [&](const Child& c) {
        children.push_back(c);
        total = add_saturating(total, c.size);
        any_unreadable = any_unreadable || c.unreadable;
    });
    if (any_unreadable) {
        for (Child& c : children) {
            if (c.unreadable) c.size = unreadable_weight(c.size, total);
        }
    }
    threshold = group_threshold(total, area);
    return children;
}

// Entries that could not be read keep a place of their own, to be seen.
bool merged(const Child& c, uint64_t threshold) {
    return !c.dir && !c.unreadable && c.size < threshold;
}

}  // namespace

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
    uint64_t total = 0;
    bool any_unreadable = false;
    for_each_visible_child(src, node, [&](const Child& c) {
        out.push_back({c.node, c.size});
        total = add_saturating(total, c.size);
        any_unreadable = any_unreadable || c.unreadable;
    });
    if (any_unreadable) {
        for (SizedNode& e : out) {
            if (unreadable(src.tree.get(e.node))) e.size = unreadable_weight(e.size, total);
        }
    }
    return out;
}

GroupedChildren compute_grouped_children(const LayoutSource& src, uint64_t node, float area) {
    uint64_t threshold = 0;
    const std::vector<Child>& children = children_and_threshold(src, node, area, threshold);

    GroupedChildren g;
    const auto kept = std::count_if(children.begin(), children.end(),
                                    [&](const Child& c) { return !merged(c, threshold); });
    g.entries.reserve(static_cast<size_t>(kept) + 1);
    for (const Child& c : children) {
        if (merged(c, threshold)) {
            g.group_size = add_saturating(g.group_size, c.size);
            ++g.group_count;
        } else {
            g.entries.push_back({c.node, c.size});
        }
    }
    if (g.group_count > 0) {
        g.has_group = true;
        g.entries.push_back({GROUP_NODE, g.group_size});
    }
    sort_largest_first(g.entries);
    return g;
}

std::vector<NodeIndex> compute_grouped_files(const LayoutSource& src, uint64_t node, float area) {
    uint64_t threshold = 0;
    const std::vector<Child>& children = children_and_threshold(src, node, area, threshold);
    std::vector<NodeIndex> files;
    for (const Child& c : children) {
        if (merged(c, threshold)) files.push_back(static_cast<NodeIndex>(c.node));
    }
    return files;
}

std::vector<SizedNode> compute_small_files(const LayoutSource& src, uint64_t node, float area) {
    uint64_t threshold = 0;
    const std::vector<Child>& children = children_and_threshold(src, node, area, threshold);
    std::vector<SizedNode> files;
    for (const Child& c : children) {
        if (merged(c, threshold)) files.push_back({c.node, c.size});
    }
    sort_largest_first(files);
    if (files.size() > kMaxSmallFiles) files.resize(kMaxSmallFiles);
    return files;
}

}  // namespace vellora
