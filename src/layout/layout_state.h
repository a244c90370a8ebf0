#pragma once

// Per-tab layout state of the treemap, and the operations that lay out the
// shown folder and the folders drawn nested inside it.
//
// Times are seconds on the caller's monotonic clock, passed in, so that nothing
// here reads a clock.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "layout/layout_types.h"

namespace vellora {

// Key of the grouping caches: a folder and the bucket of the area it was
// grouped for.
struct GroupCacheKey {
    uint64_t node = 0;
    uint32_t bucket = 0;
    bool operator==(const GroupCacheKey&) const = default;
};

struct GroupCacheKeyHash {
    size_t operator()(const GroupCacheKey& k) const {
        return std::hash<uint64_t>{}(k.node * 0x9e3779b97f4a7c15ULL ^ k.bucket);
    }
};

struct NestedLayoutEntry {
    Rect rect;
    Layout layout;
};

// The layout part of a tab. The tab owns one; the size mode and the file filter
// come in with each call (LayoutSource).
struct LayoutState {
    uint64_t current = 0;  // folder whose children form the top-level layout
    float min_rect_side = 4.0f;
    Layout layout;
    std::optional<TreemapArrangement> arrangement;
    std::optional<Rect> last_layout_rect;  // absent forces a relayout
    double last_layout_at = 0;
    bool layout_dirty = false;
    bool scanning = false;
    std::unordered_map<uint64_t, Rect> grow_from;
    std::optional<double> grow_started_at;
    std::unordered_map<uint64_t, MoveTransition> move_transitions;
    std::unordered_set<uint64_t> expanded_folders;
    std::unordered_set<uint64_t> expanded_groups;

    // Filled while drawing, which only reads the tab, hence mutable. Results
    // are copied out, so a caller may keep one while filling another.
    mutable std::unordered_map<GroupCacheKey, GroupedChildren, GroupCacheKeyHash> grouped_cache;
    mutable std::unordered_map<GroupCacheKey, std::vector<SizedNode>, GroupCacheKeyHash>
        small_files_cache;
    mutable std::unordered_map<uint64_t, NestedLayoutEntry> nested_layout_cache;

    void clear_caches() const;
};

// `node`'s children grouped for a rectangle of `area` square pixels (cached
// per folder and area bucket).
GroupedChildren grouped_children(const LayoutSource& src, const LayoutState& st, uint64_t node,
                                 float area);

// The files an expanded group of `node` shows (cached like grouped_children).
std::vector<SizedNode> small_files(const LayoutSource& src, const LayoutState& st, uint64_t node,
                                   float area);

// Layout of `node`'s children inside `rect`, for a folder drawn inside another
// rectangle. Reused while the rectangle moves by less than a pixel.
Layout nested_layout(const LayoutSource& src, const LayoutState& st, uint64_t node,
                     const Rect& rect);

// Recomputes the top-level layout of `st.current` inside `rect`.
void relayout_current(const LayoutSource& src, LayoutState& st, const Rect& rect, double now);

// Whether the top-level layout must be recomputed for `rect` this frame. While a
// scan runs, a changing tree is laid out again at most every 500 ms.
bool needs_relayout(const LayoutState& st, const Rect& rect, double now);

// Forces a relayout at the next opportunity (navigation, expanding in place).
void force_relayout(LayoutState& st);

// Drops every cache and the arrangement and forces a relayout: for changes of
// the filters or the size mode, and the end of a scan.
void invalidate_layout(LayoutState& st, double now);

// Back to the state of a tab showing a new tree: root shown, nothing expanded,
// nothing laid out yet.
void reset_layout(LayoutState& st, double now);

}  // namespace vellora
