#include "gui/views/sunburst/sunburst_view.h"

#include <cmath>

#include "gui/file_actions/context_menu.h"
#include "gui/views/file_colour.h"
#include "gui/views/node_tooltip.h"
#include "gui/views/sunburst/sunburst_draw.h"
#include "gui/views/sunburst/sunburst_legend.h"
#include "gui/views/hover_fades.h"
#include "layout/layout_nesting.h"

namespace vellora {
namespace {

constexpr float kMinSide = 50;

void update_hover(Tab& tab, std::optional<uint64_t> node, double now) {
    SunburstViewState& st = sunburst_state(tab);
    if (st.hovered && st.hovered != node) set_hover(st.hover_fades, *st.hovered, false, now);
    if (node) set_hover(st.hover_fades, *node, true, now);
    st.hovered = node;
}

bool is_folder(const Tab& tab, uint64_t node) {
    return node_alive(tab.tree, node) && tab.tree[node].is_dir();
}

}  // namespace

void update_sunburst(Tab& tab, const Rect& area, double now) {
    LayoutState& layout = tab.view.layout;
    if (!needs_relayout(layout, area, now)) return;
    SunburstViewState& st = sunburst_state(tab);
    layout.clear_caches();
    const SunburstGeometry g = sunburst_geometry(area, st.params);
    const SizeMode mode = tab.view.size_mode;
    const FileFilter* filter = tab.view.filters.any() ? &tab.view.filters : nullptr;
    st.arcs = sunburst_arcs(tab.tree, mode, st.params, tab.current, g, filter);
    // The rows depend on the folder, the tree, the size mode and the filters,
    // each of which marks the layout dirty; a new area alone (a resize) keeps
    // them, and how far they are already put in order.
    if (layout.layout_dirty || st.built_for != tab.current) {
        st.legend = LegendRows(tab.tree, mode, tab.current, filter);
    }
    if (st.built_for != tab.current) st.legend_scroll = 0;
    st.built_for = tab.current;
    layout.last_layout_rect = area;
    layout.last_layout_at = now;
    layout.layout_dirty = false;
}

std::optional<ContentAction> draw_sunburst(AppState& app, Tab& tab, const Rect& area, Instant now) {
    if (area.width() < kMinSide || area.height() < kMinSide) return std::nullopt;
    if (tab.tree.empty() || !tab.tree.contains(tab.current)) return std::nullopt;
    SunburstViewState& st = sunburst_state(tab);
    const double secs = layout_seconds(now);
    update_sunburst(tab, area, secs);
    const SunburstGeometry g = sunburst_geometry(area, st.params);

    // What the pointer is over. While the context menu is open the view does
    // not react to it.
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool menu_open = tab.view.context_target.has_value();
    const bool over_view = ImGui::IsWindowHovered() && rect_contains(area, mouse.x, mouse.y);
    const bool pointer_in = !menu_open && over_view;

    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->PushClipRect(ImVec2(area.min_x, area.min_y), ImVec2(area.max_x, area.max_y), true);
    // The legend lies above the rings, so it takes the pointer first; it is
    // drawn after them below.
    const float dx = mouse.x - g.cx;
    const float dy = mouse.y - g.cy;
    const float d = std::sqrt(dx * dx + dy * dy);
    ImDrawListSplitter layers;
    layers.Split(draw, 2);
    layers.SetCurrentChannel(draw, 1);
    const LegendResult legend = draw_legend(app, tab, area, pointer_in);
    layers.SetCurrentChannel(draw, 0);

    const bool rings_get_pointer = pointer_in && !legend.pointer_over;
    const bool row_hovered = legend.hovered_node.has_value();
    const bool centre_hovered = rings_get_pointer && d < g.centre_radius;
    std::optional<size_t> hit;
    if (rings_get_pointer && !centre_hovered) hit = arc_at(st.arcs, dx, dy);
    // A hovered legend row lights its arc as the pointer on the arc would.
    if (!menu_open) {
        update_hover(tab, hit ? std::optional(st.arcs[*hit].node) : legend.hovered_node, secs);
    }
    if (prune_hover_fades(st.hover_fades, secs) && !tab.scanning) app.frame_requested = true;
    if (centre_hovered || (hit && st.arcs[*hit].is_dir))
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    const float glow =
        st.hovered ? hover_progress(st.hover_fades, *st.hovered, true, secs).glow : 0.0f;
    draw_rings(draw, tab, g, glow);
    draw_centre(draw, tab, g, centre_hovered);
    layers.Merge(draw);
    draw->PopClipRect();

    // A secondary click on an arc or a legend row opens the menu there.
    const bool menu_shown = show_context_menu(app);
    if (over_view && !tab.view.context_target) {
        if (legend.context) {
            tab.view.context_target = legend.context;
        } else if (rings_get_pointer && ImGui::IsMouseClicked(ImGuiMouseButton_Right) && hit &&
                   node_alive(tab.tree, st.arcs[*hit].node)) {
            tab.view.context_target = ContextTarget{st.arcs[*hit].node, mouse.x, mouse.y};
        }
    }
    if (menu_shown) return std::nullopt;

    std::optional<ContentAction> action;
    if (legend.open_folder && is_folder(tab, *legend.open_folder)) {
        action = content_action::Navigate{*legend.open_folder};
    } else if (rings_get_pointer && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
               ImGui::GetIO().KeyCtrl) {
        // Ctrl+click takes the arc's entry into the basket or out of it.
        if (hit && node_alive(tab.tree, st.arcs[*hit].node))
            action = content_action::ToggleBasket{st.arcs[*hit].node};
    } else if (rings_get_pointer && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
               !app.second_press) {
        if (centre_hovered) {
            if (can_go_up(tab)) action = content_action::GoBack{};
        } else if (hit && is_folder(tab, st.arcs[*hit].node)) {
            action = content_action::Navigate{st.arcs[*hit].node};
        }
    }
    // A row has a tooltip of its own, beside the panel.
    if (st.hovered && !row_hovered && !tab.view.context_target) {
        show_node_tooltip(app, tab, *st.hovered, area);
    }
    return action;
}

std::optional<ContentAction> SunburstView::draw(AppState& app, Tab& tab, const Rect& area,
                                                Instant now) {
    if (tab.view.colour_by_reclaim) keep_reclaim_marks(app, tab);
    return draw_sunburst(app, tab, area, now);
}

void SunburstView::new_tree() {
    state.arcs.clear();
    state.legend.clear();
    state.built_for.reset();
    state.hovered.reset();
    state.hover_fades.clear();
    state.legend_scroll = 0;
}

void SunburstView::leave(double now) {
    if (state.hovered) set_hover(state.hover_fades, *state.hovered, false, now);
    state.hovered.reset();
    state.legend_drag.reset();
}

void SunburstView::forget(const std::function<bool(uint64_t)>& gone) {
    if (state.hovered && gone(*state.hovered)) state.hovered.reset();
}

std::unique_ptr<View> make_sunburst_view() {
    return std::make_unique<SunburstView>();
}

SunburstViewState& sunburst_state(const Tab& tab) {
    return static_cast<SunburstView&>(tab_view(tab, ViewMode::Sunburst)).state;
}

}  // namespace vellora
