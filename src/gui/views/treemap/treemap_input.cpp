#include "gui/views/treemap/treemap_input.h"

#include <algorithm>

#include "layout/layout_squarify.h"

namespace vellora {
namespace {

constexpr double kFadeForget = 1.0;  // seconds after which an ended fade is dropped

float cube(float v) {
    return v * v * v;
}

bool is_top_level(const Tab& tab, uint64_t node, Rect* rect = nullptr) {
    for (const LayoutItem& item : tab.view.layout.layout) {
        if (item.node == node) {
            if (rect) *rect = item.rect;
            return true;
        }
    }
    return false;
}

bool is_folder(const Tab& tab, uint64_t node) {
    return node != GROUP_NODE && tab.tree.contains(node) && tab.tree[node].is_dir();
}

bool inner_usable(const Rect& inner) {
    return inner.width() > 4 && inner.height() > 4;
}

// The file of an expanded group under the point, when there is one.
std::optional<uint64_t> group_file_at(const Tab& tab, uint64_t parent, const Rect& inner, float x,
                                      float y) {
    Rect top;
    const float area = is_top_level(tab, parent, &top) ? rect_area(top) : rect_area(inner);
    const LayoutSource src = layout_source(tab);
    const auto files = small_files(src, tab.view.layout, parent, area);
    for (const LayoutItem& item : squarify(files, inner, tab.view.layout.min_rect_side)) {
        if (rect_contains(item.rect, x, y)) return item.node;
    }
    return std::nullopt;
}

template <bool kIntoGroups>
std::optional<ClickHit> hit_test(const Tab& tab, const Layout& layout, uint64_t parent, float x,
                                 float y) {
    for (const LayoutItem& item : layout) {
        if (!rect_contains(item.rect, x, y)) continue;
        const Rect inner = inner_rect(item.rect);
        if (item.node != GROUP_NODE && shows_expanded_folder(tab, item.node, item.rect) &&
            inner_usable(inner) && rect_contains(inner, x, y)) {
            const Layout nested =
                nested_layout(layout_source(tab), tab.view.layout, item.node, inner);
            if (auto hit = hit_test<kIntoGroups>(tab, nested, item.node, x, y)) return hit;
        }
        if constexpr (kIntoGroups) {
            if (item.node == GROUP_NODE && shows_expanded_group(tab, parent, item.rect) &&
                inner_usable(inner) && rect_contains(inner, x, y)) {
                if (auto file = group_file_at(tab, parent, inner, x, y)) {
                    return ClickHit{TreemapItem{*file, parent}, item.rect};
                }
            }
        }
        return ClickHit{TreemapItem{item.node, parent}, item.rect};
    }
    return std::nullopt;
}

}  // namespace

LayoutSource layout_source(const Tab& tab) {
    const FileFilters& filters = tab.view.filters;
    return LayoutSource{tab.tree, tab.view.size_mode, filters.any() ? &filters : nullptr};
}

bool shows_expanded_folder(const Tab& tab, uint64_t node, const Rect& rect) {
    return tab.view.layout.expanded_folders.contains(node) && is_folder(tab, node) &&
           rect.width() >= kExpandedFolderMin && rect.height() >= kExpandedFolderMin;
}

bool shows_expanded_group(const Tab& tab, uint64_t parent, const Rect& rect) {
    return tab.view.layout.expanded_groups.contains(parent) && rect.width() >= kExpandedGroupMin &&
           rect.height() >= kExpandedGroupMin;
}

float group_area(const Tab& tab, uint64_t parent, float fallback) {
    Rect top;
    return is_top_level(tab, parent, &top) ? rect_area(top) : fallback;
}

HoverProgress hover_progress(const TreemapViewState& st, uint64_t node, bool hovered, double now) {
    const auto it = st.hover_fades.find(node);
    if (it == st.hover_fades.end()) return {};
    if (it->second.hovered != hovered) return hovered ? HoverProgress{} : HoverProgress{1, 1};
    const double t = elapsed(it->second.changed_at, now);
    const float slow = static_cast<float>(std::min(t / kHoverColourFade, 1.0));
    const float fast = static_cast<float>(std::min(t / kHoverGlowFade, 1.0));
    if (hovered) return {1 - cube(1 - slow), 1 - cube(1 - fast)};
    return {1 - cube(slow), 1 - cube(fast)};
}

void set_hover(TreemapViewState& st, uint64_t node, bool hovered, double now) {
    const auto it = st.hover_fades.find(node);
    if (it == st.hover_fades.end() ? !hovered : it->second.hovered == hovered) return;
    st.hover_fades[node] = HoverFade{now, hovered};
}

bool prune_hover_fades(TreemapViewState& st, double now) {
    bool running = false;
    for (const auto& [node, fade] : st.hover_fades) {
        if (elapsed(fade.changed_at, now) < kHoverColourFade) running = true;
    }
    std::erase_if(st.hover_fades, [&](const auto& entry) {
        return !entry.second.hovered && elapsed(entry.second.changed_at, now) >= kFadeForget;
    });
    return running;
}

bool register_click(TreemapViewState& st, uint64_t node, uint64_t parent, double now) {
    ClickRecord& c = st.click;
    if (c.at && c.last_click && elapsed(*c.at, now) < kDoubleClickWindow && *c.last_click == node) {
        c = ClickRecord{};
        return true;
    }
    c.last_click = node;
    c.last_parent = parent;
    c.pending = TreemapItem{node, parent};
    c.at = now;
    return false;
}

std::optional<TreemapItem> take_due_click(TreemapViewState& st, double now) {
    ClickRecord& c = st.click;
    if (!c.pending || !c.at || elapsed(*c.at, now) < kDoubleClickWindow) return std::nullopt;
    const TreemapItem due = *c.pending;
    c = ClickRecord{};
    return due;
}

namespace {

void toggle(std::unordered_set<uint64_t>& set, uint64_t node, LayoutState& layout) {
    if (!set.erase(node)) set.insert(node);
    force_relayout(layout);
}

}  // namespace

void toggle_expanded_folder(Tab& tab, uint64_t node) {
    toggle(tab.view.layout.expanded_folders, node, tab.view.layout);
}

void toggle_expanded_group(Tab& tab, uint64_t folder) {
    toggle(tab.view.layout.expanded_groups, folder, tab.view.layout);
}

void enter_folder(Tab& tab, uint64_t node, Instant now) {
    if (!is_folder(tab, node)) return;
    navigate(tab, node, now);
    tab.view.treemap.zoom.started.reset();
}

void enter_folder_zoomed(Tab& tab, uint64_t node, const Rect& from, const Rect& to, Instant now) {
    if (!is_folder(tab, node)) return;
    const uint64_t previous = tab.current;
    enter_folder(tab, node, now);
    tab.view.treemap.zoom = ZoomAnimation{from, to, previous, node, layout_seconds(now)};
}

std::optional<TreemapItem> hit_test_hover(const Tab& tab, const Layout& layout, uint64_t parent,
                                          float x, float y) {
    const auto hit = hit_test<true>(tab, layout, parent, x, y);
    if (!hit) return std::nullopt;
    return hit->item;
}

std::optional<ClickHit> hit_test_click(const Tab& tab, const Layout& layout, uint64_t parent,
                                       float x, float y) {
    return hit_test<false>(tab, layout, parent, x, y);
}

}  // namespace vellora
