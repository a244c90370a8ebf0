/*
 * Places layout items inside their containers and descends through opened folders and opened
 * groups, so that hit testing uses the same frames as drawing. place_item clips an item to its
 * container. shows_open and open_contents decide whether an item is opened and lay out what it
 * holds. items_at chains these steps from the top level down to the point.
 */
#include "layout/layout_nesting.h"

#include <algorithm>

#include "layout/layout_squarify.h"

namespace vellora {
namespace {

bool is_folder(const ScanTree& tree, uint64_t node) {
    return node != GROUP_NODE && tree.contains(node) && tree[node].is_dir();
}

bool at_least(const Rect& r, float side) {
    return r.width() >= side && r.height() >= side;
}

}  // namespace

PlacedItem place_item(const LayoutItem& item, uint64_t parent, int depth, const Rect& container) {
    const Rect& r = item.rect;
    // The frame is the rectangle clipped kContainerInset inside the container: item (0,0,50,50) in
    // container (0,0,200,100) gets frame (2,2,50,50). An item lying wholly outside gets crossed
    // sides, which contain no point.
    const Rect frame{std::max(r.min_x, container.min_x + kContainerInset),
                     std::max(r.min_y, container.min_y + kContainerInset),
                     std::min(r.max_x, container.max_x - kContainerInset),
                     std::min(r.max_y, container.max_y - kContainerInset)};
    return PlacedItem{item.node, parent, depth, r, frame, container};
}

bool shows_open(const LayoutSource& src, const LayoutState& st, const PlacedItem& item) {
    // A group is opened by the folder it belongs to, because every folder's group carries the same
    // node GROUP_NODE.
    if (item.node == GROUP_NODE) {
        return st.expanded_groups.contains(item.parent) && at_least(item.frame, kExpandedGroupMin);
    }
    return st.expanded_folders.contains(item.node) && is_folder(src.tree, item.node) &&
           at_least(item.frame, kExpandedFolderMin);
}

std::optional<OpenContents> open_contents(const LayoutSource& src, const LayoutState& st,
                                          const PlacedItem& item) {
    if (!shows_open(src, st, item)) return std::nullopt;
    const Rect inner = inner_rect(item.frame);
    if (inner.width() <= 4 || inner.height() <= 4) return std::nullopt;
    if (item.node == GROUP_NODE) {
        const auto files = small_files(src, st, item.parent, group_area(item));
        return OpenContents{item.parent, inner, squarify(files, inner, st.min_rect_side)};
    }
    return OpenContents{item.node, inner, nested_layout(src, st, item.node, inner)};
}

std::vector<PlacedItem> items_at(const LayoutSource& src, const LayoutState& st,
                                 const Layout& layout, uint64_t parent, const Rect& container,
                                 float x, float y) {
    std::vector<PlacedItem> chain;
    const Layout* level = &layout;
    Layout held;  // keeps the current level alive while it is walked
    uint64_t level_parent = parent;
    Rect level_container = container;
    for (int depth = 0;; ++depth) {
        std::optional<PlacedItem> hit;
        for (const LayoutItem& item : *level) {
            // GROUP_NODE is not a tree node, so it passes without a lookup. The first item in
            // layout order whose frame holds the point wins.
            if (item.node != GROUP_NODE && !src.tree.contains(item.node)) continue;
            const PlacedItem placed = place_item(item, level_parent, depth, level_container);
            if (rect_contains(placed.frame, x, y)) {
                hit = placed;
                break;
            }
        }
        if (!hit) break;
        chain.push_back(*hit);
        auto contents = open_contents(src, st, *hit);
        if (!contents || !rect_contains(contents->inner, x, y)) break;
        // hit is a copy, so the level just walked may be replaced here. A point in an opened
        // item's header or padding stops the chain at that item.
        held = std::move(contents->layout);
        level = &held;
        level_parent = contents->parent;
        level_container = contents->inner;
    }
    return chain;
}

}  // namespace vellora
