/*
 * Turns pointer input on the treemap into changes of tab state. It builds a tab's layout source,
 * records clicks so that a second click on the same node within the window counts as a double
 * click, and keeps a first click pending until take_due_click releases it. It also toggles
 * in-place expansion, forcing a relayout, and enters folders, optionally with a zoom.
 * register_click and take_due_click share the ClickRecord and must be given times on the same
 * clock.
 */
#include "gui/views/treemap/treemap_input.h"

#include <algorithm>

#include "gui/views/treemap/treemap_view.h"

namespace vellora {
namespace {

bool is_folder(const Tab& tab, uint64_t node) {
    return node != GROUP_NODE && node_alive(tab.tree, node) && tab.tree[node].is_dir();
}

}  // namespace

LayoutSource layout_source(const Tab& tab) {
    const FileFilters& filters = tab.view.filters;
    // Filters are handed over only while any is active, so an unfiltered layout gets a null
    // pointer.
    return LayoutSource{tab.tree, tab.view.size_mode, filters.any() ? &filters : nullptr};
}

bool register_click(TreemapViewState& st, uint64_t node, uint64_t parent, double now) {
    ClickRecord& c = st.click;
    // Only the node is compared, not the parent. Example: clicks on one node at 1.00 and 1.20 are
    // 0.20 apart, under 0.25, so they make a double click. The record is then cleared, so the
    // pending single click never fires and a third click starts afresh.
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
    // A click pending since 1.00 is released at any time from 1.25 on, and releasing it clears the
    // record.
    if (!c.pending || !c.at || elapsed(*c.at, now) < kDoubleClickWindow) return std::nullopt;
    const TreemapItem due = *c.pending;
    c = ClickRecord{};
    return due;
}

namespace {

void toggle(std::unordered_set<uint64_t>& set, uint64_t node, LayoutState& layout) {
    // erase returns 0 when the node was absent, which is when it is inserted instead.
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
    treemap_state(tab).zoom.started.reset();
}

void enter_folder_zoomed(Tab& tab, uint64_t node, const Rect& from, const Rect& to, Instant now) {
    if (!is_folder(tab, node)) return;
    // The old folder is captured before entering, for the animation to know where it came from.
    const uint64_t previous = tab.current;
    enter_folder(tab, node, now);
    // This must follow enter_folder, whose reset of zoom.started would otherwise cancel the zoom.
    treemap_state(tab).zoom = ZoomAnimation{from, to, previous, node, layout_seconds(now)};
}

std::optional<PlacedItem> hit_test(const Tab& tab, const Layout& layout, uint64_t parent,
                                   const Rect& container, float x, float y) {
    const auto chain =
        items_at(layout_source(tab), tab.view.layout, layout, parent, container, x, y);
    if (chain.empty()) return std::nullopt;
    return chain.back();
}

}  // namespace vellora
