/*
 * Lays out the shown folder's children and the folders nested in it, keeping results in the
 * state's mutable caches. A top-level relayout either replays a recorded arrangement of rows, when
 * the node set matches and the aspect has changed little, or runs a fresh squarify and records its
 * rows. While scanning, it starts growth from the rectangles drawn now; otherwise it records glide
 * transitions for items that moved. needs_relayout, force_relayout and invalidate_layout decide
 * when relayout_current must run again.
 */
#include "layout/layout_state.h"

#include <algorithm>
#include <cmath>

#include "layout/layout_animation.h"
#include "layout/layout_fingerprint.h"
#include "layout/layout_grouping.h"
#include "layout/layout_sort.h"
#include "layout/layout_squarify.h"

namespace vellora {

namespace {

constexpr double kScanRelayoutInterval = 0.5;  // seconds between relayouts while scanning
constexpr double kInvalidateBacklog = 0.2;     // last-layout instant moved back on invalidate
constexpr float kMaxAspectChange = 0.3f;       // relative aspect change that keeps the rows
constexpr float kMoveThreshold = 1.0f;         // pixels a rectangle must move to glide

// NaN counts as 0.
float non_negative(float v) {
    return v > 0 ? v : 0;
}

float aspect_of(float w, float h) {
    // A zero, negative or NaN height gives aspect 1.
    return h > 0 ? w / h : 1.0f;
}

bool within(float a, float b, float tolerance) {
    return std::abs(a - b) <= tolerance;
}

// node_set holds only the nodes squarify kept, so reuse needs every current entry to have been
// kept. The aspect test compares ratios: recorded 1.5 against 1.8 gives 0.2 and reuses the rows,
// while 2.0 gives about 0.33 and does not. A recorded aspect of 0 or less always passes.
bool can_reuse(const std::optional<TreemapArrangement>& arr, const GroupedChildren& g, float w,
               float h) {
    // Sets of different sizes cannot be equal: no need to hash them.
    if (!arr || arr->node_set.size() != g.entries.size()) return false;
    std::vector<uint64_t> nodes;
    nodes.reserve(g.entries.size());
    for (const auto& e : g.entries) nodes.push_back(e.node);
    sort_node_indices(nodes);
    if (node_set_fingerprint(nodes) != arr->fingerprint) return false;
    return arr->aspect <= 0 || std::abs(aspect_of(w, h) / arr->aspect - 1.0f) <= kMaxAspectChange;
}

// Replays the recorded rows with the current sizes: every node keeps its row
// and its neighbours, only the proportions follow the new rectangle and sizes.
Layout replay(const TreemapArrangement& arr, const GroupedChildren& g, const Rect& rect,
              float min_side) {
    std::unordered_map<uint64_t, double> sizes;
    sizes.reserve(g.entries.size());
    for (const auto& e : g.entries) sizes.emplace(e.node, static_cast<double>(e.size));
    const auto size_of = [&](uint64_t node) -> std::optional<double> {
        const auto it = sizes.find(node);
        if (it == sizes.end()) return std::nullopt;
        return it->second;
    };

    // Only recorded nodes count, and a node missing from the current entries adds 0, so its row
    // shrinks rather than shifting the others.
    double remaining_sum = 0;
    for (const auto& row : arr.rows) {
        for (const uint64_t n : row.nodes) remaining_sum += size_of(n).value_or(0);
    }

    Layout out;
    Rect rem = rect;
    for (const auto& row : arr.rows) {
        double r = 0;
        for (const uint64_t n : row.nodes) r += size_of(n).value_or(0);
        // A row whose nodes are all gone takes no space.
        if (!(r > 0)) continue;
        // Each strip takes its row's share of what is left. With recorded rows summing 60 and 40
        // and width 200 for a vertical row, the first strip is 120 wide and the second takes the
        // rest.
        const double f = remaining_sum > 0 ? std::clamp(r / remaining_sum, 0.0, 1.0) : 1.0;
        Rect strip = rem;
        if (row.vertical) {
            const auto cut = static_cast<float>(rem.min_x + f * rem.width());
            strip.max_x = cut;
            rem.min_x = cut;
        } else {
            const auto cut = static_cast<float>(rem.min_y + f * rem.height());
            strip.max_y = cut;
            rem.min_y = cut;
        }
        remaining_sum -= r;

        const double extent = row.vertical ? strip.height() : strip.width();
        double pos = row.vertical ? strip.min_y : strip.min_x;
        for (const uint64_t n : row.nodes) {
            const double size = size_of(n).value_or(0);
            if (!(size > 0)) continue;
            const auto start = static_cast<float>(pos);
            pos += size / r * extent;
            const auto end = static_cast<float>(pos);
            const Rect item = row.vertical ? Rect{strip.min_x, start, strip.max_x, end}
                                           : Rect{start, strip.min_y, end, strip.max_y};
            // As in squarify, the group is kept however small, and other items thinner than
            // min_side are dropped after taking their space.
            if (n == GROUP_NODE || (item.width() >= min_side && item.height() >= min_side)) {
                out.push_back({item, n, size});
            }
        }
    }
    return out;
}

TreemapArrangement record_arrangement(SquarifyShape shape, float w, float h) {
    TreemapArrangement arr;
    arr.rows = std::move(shape.rows);
    arr.node_set = std::move(shape.kept);
    sort_node_indices(arr.node_set);
    arr.fingerprint = node_set_fingerprint(arr.node_set);
    // NaN or negative sides give area 0.
    arr.area = non_negative(h) * non_negative(w);
    arr.aspect = aspect_of(w, h);
    return arr;
}

bool moved(const Rect& from, const Rect& to) {
    return !within(from.min_x, to.min_x, kMoveThreshold) ||
           !within(from.min_y, to.min_y, kMoveThreshold) ||
           !within(from.width(), to.width(), kMoveThreshold) ||
           !within(from.height(), to.height(), kMoveThreshold);
}

// Only nodes present in both layouts get a transition. An item new to the layout has no entry, and
// an item that moved less than kMoveThreshold keeps any transition it already had.
void record_moves(const Layout& before, const Layout& after, LayoutState& st, double now) {
    if (before.empty() || after.empty()) return;
    // Both layouts ordered by node and walked side by side: tens of thousands
    // of items are matched without a hash table. Adding one maps the group to
    // 0, so the keys stay small and the radix sort skips their high bytes.
    struct Placed {
        uint64_t node;
        const Rect* rect;
    };
    const auto by_node = [](const Layout& layout) {
        std::vector<Placed> v;
        v.reserve(layout.size());
        for (const auto& item : layout) v.push_back({item.node, &item.rect});
        radix_sort(v, [](const Placed& p) { return p.node + 1; });
        return v;
    };
    const std::vector<Placed> old_items = by_node(before);
    const std::vector<Placed> new_items = by_node(after);
    size_t i = 0;
    for (const Placed& n : new_items) {
        while (i < old_items.size() && old_items[i].node + 1 < n.node + 1) ++i;
        if (i == old_items.size()) break;
        if (old_items[i].node != n.node) continue;
        if (moved(*old_items[i].rect, *n.rect))
            st.move_transitions[n.node] = {*old_items[i].rect, *n.rect, now};
    }
}

}  // namespace

void LayoutState::clear_caches() const {
    grouped_cache.clear();
    small_files_cache.clear();
    nested_layout_cache.clear();
}

GroupedChildren grouped_children(const LayoutSource& src, const LayoutState& st, uint64_t node,
                                 float area) {
    // Areas in the same bucket share one grouping, so a small resize reuses it.
    const GroupCacheKey key{node, area_bucket(area)};
    if (const auto it = st.grouped_cache.find(key); it != st.grouped_cache.end()) {
        return it->second;
    }
    GroupedChildren g = compute_grouped_children(src, node, area);
    st.grouped_cache.insert_or_assign(key, g);
    return g;
}

std::vector<SizedNode> small_files(const LayoutSource& src, const LayoutState& st, uint64_t node,
                                   float area) {
    const GroupCacheKey key{node, area_bucket(area)};
    if (const auto it = st.small_files_cache.find(key); it != st.small_files_cache.end()) {
        return it->second;
    }
    std::vector<SizedNode> files = compute_small_files(src, node, area);
    st.small_files_cache.insert_or_assign(key, files);
    return files;
}

Layout nested_layout(const LayoutSource& src, const LayoutState& st, uint64_t node,
                     const Rect& rect) {
    // The cache is keyed by folder only, so a folder moved by a pixel or more on any edge is laid
    // out again and overwrites its entry.
    if (const auto it = st.nested_layout_cache.find(node); it != st.nested_layout_cache.end()) {
        const Rect& r = it->second.rect;
        // Sub-pixel drift of an enclosing rectangle (animations, rounding)
        // must not cost a new layout every frame.
        const auto close = [](float a, float b) { return std::abs(a - b) < 1.0f; };
        if (close(r.min_x, rect.min_x) && close(r.min_y, rect.min_y) &&
            close(r.max_x, rect.max_x) && close(r.max_y, rect.max_y)) {
            return it->second.layout;
        }
    }
    // The grouping is asked for the area of the same rectangle the children are squarified into.
    const float area = non_negative(rect.width()) * non_negative(rect.height());
    const GroupedChildren g = grouped_children(src, st, node, area);
    Layout layout = squarify(g.entries, rect, st.min_rect_side);
    st.nested_layout_cache.insert_or_assign(node, NestedLayoutEntry{rect, layout});
    return layout;
}

void relayout_current(const LayoutSource& src, LayoutState& st, const Rect& rect, double now) {
    // Clearing first means nested layouts and groupings from before this relayout are never
    // reused.
    st.clear_caches();
    const float w = rect.width();
    const float h = rect.height();
    const float area = non_negative(w) * non_negative(h);
    const GroupedChildren g = grouped_children(src, st, st.current, area);

    Layout next;
    if (st.scanning) {
        // Items grow from where they are drawn now (short of their last place
        // while the previous growth still runs); the arrangement is left for
        // the finished tree, whose children no longer change.
        decltype(st.grow_from) from;
        // grow_from is filled from the layout still shown, before st.layout is replaced below.
        for (const auto& item : st.layout) from[item.node] = grow_rect(st, item.node, item.rect, now);
        st.grow_from = std::move(from);
        st.grow_started_at = now;
        next = squarify(g.entries, rect, st.min_rect_side);
    } else {
        if (can_reuse(st.arrangement, g, w, h)) {
            next = replay(*st.arrangement, g, rect, st.min_rect_side);
        } else {
            SquarifyShape shape;
            next = squarify_with_shape(g.entries, rect, st.min_rect_side, shape);
            st.arrangement = record_arrangement(std::move(shape), w, h);
        }
        // This must run before st.layout is overwritten, because it reads the old rectangles
        // through pointers into it.
        record_moves(st.layout, next, st, now);
    }
    st.layout = std::move(next);
    st.last_layout_rect = rect;
    st.last_layout_at = now;
    st.layout_dirty = false;
}

bool needs_relayout(const LayoutState& st, const Rect& rect, double now) {
    if (!st.last_layout_rect) return true;
    const Rect& last = *st.last_layout_rect;
    // A rectangle that moved by more than a pixel on any edge wins at once, even while scanning.
    if (!within(last.min_x, rect.min_x, 1.0f) || !within(last.min_y, rect.min_y, 1.0f) ||
        !within(last.max_x, rect.max_x, 1.0f) || !within(last.max_y, rect.max_y, 1.0f)) {
        return true;
    }
    if (!st.layout_dirty) return false;
    // A clock reading earlier than the last layout counts as no time elapsed. A dirty layout then
    // waits out kScanRelayoutInterval only while scanning.
    const double elapsed = std::max(now - st.last_layout_at, 0.0);
    return !(st.scanning && elapsed < kScanRelayoutInterval);
}

void force_relayout(LayoutState& st) {
    st.layout_dirty = true;
    // Without a last rectangle, needs_relayout returns true at its first check, even while
    // scanning.
    st.last_layout_rect.reset();
}

void invalidate_layout(LayoutState& st, double now) {
    force_relayout(st);
    st.clear_caches();
    // Dropping the arrangement makes the next relayout run squarify and record a fresh one,
    // because can_reuse needs a recorded arrangement.
    st.arrangement.reset();
    st.last_layout_at = now - kInvalidateBacklog;
}

void reset_layout(LayoutState& st, double now) {
    // The shown folder goes back to node 0, and every expansion and animation is dropped together
    // with the caches.
    st.current = 0;
    st.layout.clear();
    st.expanded_folders.clear();
    st.expanded_groups.clear();
    st.arrangement.reset();
    st.grow_from.clear();
    st.grow_started_at.reset();
    st.move_transitions.clear();
    st.clear_caches();
    force_relayout(st);
    st.last_layout_at = now;
}

}  // namespace vellora
