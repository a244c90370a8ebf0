#include "gui/views/treemap/treemap_view.h"

#include <fmt/format.h>

#include "gui/file_actions/context_menu.h"
#include "gui/base/calendar.h"
#include "gui/base/press_time.h"
#include "gui/base/ui_language.h"
#include "gui/views/file_colour.h"
#include "gui/views/node_tooltip.h"
#include "gui/views/treemap/treemap_draw.h"
#include "gui/views/treemap/treemap_input.h"
#include "layout/layout_animation.h"
#include "text/number_format.h"

namespace vellora {
namespace {

constexpr Colour kHint = Colour::hex(0x64748b);

void update_hover(Tab& tab, const std::optional<PlacedItem>& hit, double now) {
    TreemapViewState& st = treemap_state(tab);
    std::optional<TreemapItem> now_hovered;
    if (hit) {
        now_hovered = TreemapItem{hit->node, hit->parent};
        st.hovered_container = hit->container;
    }
    const auto old = st.hovered;
    if (old && (!now_hovered || old->node != now_hovered->node)) {
        set_hover(st.hover_fades, old->node, false, now);
    }
    if (now_hovered) set_hover(st.hover_fades, now_hovered->node, true, now);
    st.hovered = now_hovered;
}

// The top-level item drawn last: the hovered one, or the one holding it.
std::optional<size_t> item_drawn_last(const Tab& tab, const Layout& layout) {
    for (size_t i = 0; i < layout.size(); ++i) {
        if (holds_hovered(tab, layout[i].node, tab.current)) return i;
    }
    return std::nullopt;
}

void show_tooltip(AppState& app, const Tab& tab, const TreemapItem& item, const Rect& area) {
    if (item.node != GROUP_NODE) {
        show_node_tooltip(app, tab, item.node, area);
        return;
    }
    const Translations& t = tr();
    const float a = rect_area(treemap_state(tab).hovered_container);
    const GroupedChildren group =
        grouped_children(layout_source(tab), tab.view.layout, item.parent, a);
    if (!group.has_group) return;
    const Colour text = app.palette.text;
    TooltipWriter w(app, begin_view_tooltip(area));
    const uint64_t files = group.group_count;
    w.line(fmt::format("{} ({})", t.kind_folder, format_counted(t, t.count_files, files)), text);
    w.line(fmt::format("{} {}", t.label_size, format_size(group.group_size, tr())), text);
    if (const auto change = shown_group_change(tab, item.parent, a)) {
        const auto changes = active_changes(tab.changes);
        w.line(change_since_line(t, change->change, changes->baseline_time, wall_clock_now()),
               change_text_colour(app.palette, change->change));
    }
    w.line(t.click_to_expand, kHint);
    ImGui::EndTooltip();
}

void perform_single_click(Tab& tab, const TreemapItem& item) {
    if (item.node == GROUP_NODE) {
        toggle_expanded_group(tab, item.parent);
    } else if (node_alive(tab.tree, item.node) && tab.tree[item.node].is_dir()) {
        toggle_expanded_folder(tab, item.node);
    }
}

void perform_double_click(Tab& tab, const PlacedItem& hit, const Rect& area, Instant now) {
    const uint64_t node = hit.node;
    if (node == GROUP_NODE) {
        // The group of the shown folder is opened in place; that of a nested
        // folder opens the folder with its group already expanded.
        if (hit.parent != tab.current) enter_folder(tab, hit.parent, now);
        tab.view.layout.expanded_groups.insert(hit.parent);
        force_relayout(tab.view.layout);
    } else if (node_alive(tab.tree, node) && tab.tree[node].is_dir()) {
        enter_folder_zoomed(tab, node, hit.frame, area, now);
    }
}

// The top-level items where they are drawn this frame (gliding ones at their
// animated place), so that the pointer meets what it sees.
Layout shown_layout(const Tab& tab, double now) {
    Layout shown = tab.view.layout.layout;
    for (LayoutItem& item : shown) item.rect = animated_rect(tab.view.layout, item.node, item.rect, now);
    return shown;
}

void draw_while_scanning(AppState& app, Tab& tab, const Rect& area, Instant now, double secs) {
    TreemapViewState& st = treemap_state(tab);
    if (st.hovered) update_hover(tab, std::nullopt, secs);
    st.click = ClickRecord{};
    const LayoutSource src = layout_source(tab);
    if (needs_relayout(tab.view.layout, area, secs)) {
        relayout_current(src, tab.view.layout, area, secs);
    }
    const TreemapPainter painter{ImGui::GetWindowDrawList(), tab, secs};
    draw_scanning_map(painter);
    draw_scanning_overlay(painter, area, now);
    (void)app;
    app.frame_requested = true;
}

}  // namespace

std::optional<ContentAction> draw_treemap(AppState& app, Tab& tab, const Rect& area, Instant now) {
    TreemapViewState& st = treemap_state(tab);
    if (area.width() < 10 || area.height() < 10) return std::nullopt;
    if (tab.tree.empty() || !tab.tree.contains(tab.current)) return std::nullopt;
    const double secs = layout_seconds(now);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(area.min_x, area.min_y), ImVec2(area.max_x, area.max_y), true);
    if (tab.scanning) {
        draw_while_scanning(app, tab, area, now, secs);
        draw->PopClipRect();
        return std::nullopt;
    }

    // Layout, and what the pointer is over.
    const LayoutSource src = layout_source(tab);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // While the context menu or a modal dialog is open the map does not react
    // to the pointer: no hover, no click, no tooltip.
    const bool menu_open = tab.view.context_target.has_value();
    const bool over_map = ImGui::IsWindowHovered() && rect_contains(area, mouse.x, mouse.y) &&
                          !modal_dialog_open(app);
    const bool pointer_in = !menu_open && over_map;
    const bool zooming = st.zoom.started.has_value();
    if (zooming) {
        const double t = elapsed(*st.zoom.started, secs) / kZoomDuration;
        const double e = ease_out_cubic(std::min(t, 1.0));
        relayout_current(src, tab.view.layout, lerp_rect(st.zoom.from, st.zoom.to, e), secs);
        st.group_changes.by_group.clear();
        update_hover(tab, std::nullopt, secs);
    } else if (needs_relayout(tab.view.layout, area, secs)) {
        relayout_current(src, tab.view.layout, area, secs);
        // Whatever asked for the new layout (the tree, the filters, the
        // comparison) may have changed what the groups hold.
        st.group_changes.by_group.clear();
    }
    const Layout shown = shown_layout(tab, secs);
    if (!zooming) {
        std::optional<PlacedItem> hit;
        if (pointer_in) hit = hit_test(tab, shown, tab.current, area, mouse.x, mouse.y);
        update_hover(tab, hit, secs);
    }
    if (prune_hover_fades(st.hover_fades, secs)) app.frame_requested = true;
    if (st.hovered && (st.hovered->node == GROUP_NODE || (node_alive(tab.tree, st.hovered->node) &&
                                                          tab.tree[st.hovered->node].is_dir()))) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }

    // Every item, the hovered one last so that its glow lies on top.
    const TreemapPainter painter{draw, tab, secs};
    const std::optional<size_t> last = item_drawn_last(tab, shown);
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i != last) draw_item(painter, place_item(shown[i], tab.current, 0, area));
    }
    if (last) draw_item(painter, place_item(shown[*last], tab.current, 0, area));
    draw->PopClipRect();
    if (prune_move_transitions(tab.view.layout, secs)) app.frame_requested = true;

    // A secondary click on an item opens the menu there, also when it lands
    // beside a menu already open, which moves the menu.
    const bool menu_shown = show_context_menu(app);
    if (over_map && !tab.view.context_target && ImGui::IsMouseClicked(ImGuiMouseButton_Right)) {
        const auto hit = hit_test(tab, shown, tab.current, area, mouse.x, mouse.y);
        if (hit && hit->node != GROUP_NODE && node_alive(tab.tree, hit->node)) {
            tab.view.context_target = ContextTarget{hit->node, mouse.x, mouse.y};
        }
    }
    // A pending single click needs frames until it fires, and the frame after
    // it fires shows what it changed.
    if (st.click.pending) app.frame_requested = true;
    if (menu_shown) return std::nullopt;
    if (st.zoom.started) {
        if (elapsed(*st.zoom.started, secs) >= kZoomDuration) {
            st.zoom.started.reset();
        } else {
            app.frame_requested = true;
        }
    }
    // Presses are timed by when they happened: on slow frames the second
    // press of a double click is shown a frame or two later. The pending
    // click fires only if it was due before the next press.
    const bool pressing =
        !st.zoom.started && pointer_in && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    const PrimaryPresses presses = primary_presses();
    const double pressed = layout_seconds(presses.shown.value_or(now));
    double due_by = pressing ? std::min(secs, pressed) : secs;
    if (presses.waiting) due_by = std::min(due_by, layout_seconds(*presses.waiting));
    if (const auto due = take_due_click(st, due_by)) {
        perform_single_click(tab, *due);
        app.frame_requested = true;
    }
    if (pressing && ImGui::GetIO().KeyCtrl) {
        // Ctrl+click takes the entry into the basket or out of it; it neither
        // opens nor enters anything.
        const auto hit = hit_test(tab, shown, tab.current, area, mouse.x, mouse.y);
        if (hit && hit->node != GROUP_NODE && node_alive(tab.tree, hit->node))
            return content_action::ToggleBasket{hit->node};
        return std::nullopt;
    }
    if (pressing) {
        const auto hit = hit_test(tab, shown, tab.current, area, mouse.x, mouse.y);
        if (hit && register_click(st, hit->node, hit->parent, pressed)) {
            perform_double_click(tab, *hit, area, now);
        }
        if (st.click.pending) app.frame_requested = true;
    }
    if (st.hovered && !tab.view.context_target) show_tooltip(app, tab, *st.hovered, area);
    return std::nullopt;
}

std::optional<ContentAction> TreemapView::draw(AppState& app, Tab& tab, const Rect& area,
                                               Instant now) {
    if (tab.view.colour_by_reclaim) keep_reclaim_marks(app, tab);
    return draw_treemap(app, tab, area, now);
}

void TreemapView::new_tree() {
    state = TreemapViewState{};
}

void TreemapView::leave(double now) {
    if (state.hovered) set_hover(state.hover_fades, state.hovered->node, false, now);
    state.hovered.reset();
    state.click = ClickRecord{};
    state.zoom.started.reset();
}

void TreemapView::forget(const std::function<bool(uint64_t)>& gone) {
    if (state.hovered && state.hovered->node != GROUP_NODE && gone(state.hovered->node)) {
        state.hovered.reset();
    }
    state.click = ClickRecord{};
}

std::unique_ptr<View> make_treemap_view() {
    return std::make_unique<TreemapView>();
}

TreemapViewState& treemap_state(const Tab& tab) {
    return static_cast<TreemapView&>(tab_view(tab, ViewMode::Treemap)).state;
}

}  // namespace vellora
