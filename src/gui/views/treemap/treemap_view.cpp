#include "gui/views/treemap/treemap_view.h"

#include <cfloat>

#include <fmt/format.h>

#include "cli/format.h"
#include "gui/file_actions/context_menu.h"
#include "gui/platform/fonts.h"
#include "layout/layout_animation.h"
#include "gui/drawing/rich_text.h"
#include "gui/views/treemap/treemap_draw.h"
#include "gui/views/treemap/treemap_input.h"
#include "gui/shell/ui_language.h"

namespace vellora {
namespace {

constexpr Colour kHint = Colour::hex(0x64748b);
constexpr Colour kAccent = Colour::hex(0x22d3ee);
constexpr Colour kFailure = Colour::hex(0xf43f5e);
constexpr float kTooltipSize = 13;

void update_hover(Tab& tab, const std::optional<PlacedItem>& hit, double now) {
    TreemapViewState& st = tab.view.treemap;
    std::optional<TreemapItem> now_hovered;
    if (hit) {
        now_hovered = TreemapItem{hit->node, hit->parent};
        st.hovered_container = hit->container;
    }
    const auto old = st.hovered;
    if (old && (!now_hovered || old->node != now_hovered->node)) {
        set_hover(st, old->node, false, now);
    }
    if (now_hovered) set_hover(st, now_hovered->node, true, now);
    st.hovered = now_hovered;
}

// The top-level item drawn last: the hovered one, or the one holding it.
std::optional<size_t> item_drawn_last(const Tab& tab, const Layout& layout) {
    for (size_t i = 0; i < layout.size(); ++i) {
        if (holds_hovered(tab, layout[i].node, tab.current)) return i;
    }
    return std::nullopt;
}

class TooltipWriter {
  public:
    TooltipWriter(AppState& app, float wrap) : app_(app), wrap_(wrap) {}
    void line(std::string_view text, Colour colour, float size = kTooltipSize) {
        if (app_.services.textures) {
            rich_text_item(font_at(size), size, colour, text, wrap_, app_.icon_cache,
                           *app_.services.textures);
        } else {
            ImGui::PushFont(font_at(size));
            ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
            ImGui::TextUnformatted(text.data(), text.data() + text.size());
            ImGui::PopStyleColor();
            ImGui::PopFont();
        }
    }
    void gap() { ImGui::Dummy(ImVec2(0, 4)); }

  private:
    AppState& app_;
    float wrap_;
};

void show_tooltip(AppState& app, const Tab& tab, const TreemapItem& item, const Rect& area) {
    const Translations& t = tr();
    const float max_width = std::max(80.0f, area.width() - 40);
    const Colour text = app.palette.text;
    std::optional<GroupedChildren> group;
    if (item.node == GROUP_NODE) {
        const float a = rect_area(tab.view.treemap.hovered_container);
        group = grouped_children(layout_source(tab), tab.view.layout, item.parent, a);
        if (!group->has_group) return;
    } else if (!tab.tree.contains(item.node)) {
        return;
    }
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(max_width, FLT_MAX));
    ImGui::BeginTooltip();
    TooltipWriter w(app, max_width - 16);
    if (group) {
        w.line(fmt::format("{} ({} {})", t.kind_folder, group->group_count, t.label_files), text);
        w.line(fmt::format("{} {}", t.label_size, format_size(group->group_size)), text);
        w.line(t.click_to_expand, kHint);
    } else {
        const NodeRef n = tab.tree[item.node];
        w.line(n.is_dir() ? t.kind_folder : t.kind_file, kHint, 14);
        w.line(n.name(), text);
        w.gap();
        w.line(fmt::format("{} {}", t.label_size_on_disk, format_size(n.disk_size())), kAccent);
        w.line(fmt::format("{} {}", t.label_size, format_size(n.size())), text);
        if (n.is_dir()) {
            w.gap();
            w.line(fmt::format("{} {}", t.label_files, n.file_count()), text);
            w.line(fmt::format("{} {}", t.label_folders, n.dir_count()), text);
        }
        if (n.status_kind() == StatusKind::Pending) {
            w.line(t.status_scanning, kAccent);
        } else if (n.status_kind() == StatusKind::Failed) {
            w.line(fill(t.error_text, n.failure_message()), kFailure);
        }
    }
    ImGui::EndTooltip();
}

void perform_single_click(Tab& tab, const TreemapItem& item) {
    if (item.node == GROUP_NODE) {
        toggle_expanded_group(tab, item.parent);
    } else if (tab.tree.contains(item.node) && tab.tree[item.node].is_dir()) {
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
    } else if (tab.tree.contains(node) && tab.tree[node].is_dir()) {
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
    TreemapViewState& st = tab.view.treemap;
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
    TreemapViewState& st = tab.view.treemap;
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
    // While the context menu is open the map does not react to the pointer:
    // no hover, no click, no tooltip.
    const bool menu_open = tab.view.context_target.has_value();
    const bool over_map = ImGui::IsWindowHovered() && rect_contains(area, mouse.x, mouse.y);
    const bool pointer_in = !menu_open && over_map;
    const bool zooming = st.zoom.started.has_value();
    if (zooming) {
        const double t = elapsed(*st.zoom.started, secs) / kZoomDuration;
        const double e = ease_out_cubic(std::min(t, 1.0));
        relayout_current(src, tab.view.layout, lerp_rect(st.zoom.from, st.zoom.to, e), secs);
        update_hover(tab, std::nullopt, secs);
    } else if (needs_relayout(tab.view.layout, area, secs)) {
        relayout_current(src, tab.view.layout, area, secs);
    }
    const Layout shown = shown_layout(tab, secs);
    if (!zooming) {
        std::optional<PlacedItem> hit;
        if (pointer_in) hit = hit_test(tab, shown, tab.current, area, mouse.x, mouse.y);
        update_hover(tab, hit, secs);
    }
    if (prune_hover_fades(st, secs)) app.frame_requested = true;
    if (st.hovered && (st.hovered->node == GROUP_NODE || (tab.tree.contains(st.hovered->node) &&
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
        if (hit && hit->node != GROUP_NODE && tab.tree.contains(hit->node)) {
            tab.view.context_target = ContextTarget{hit->node, mouse.x, mouse.y};
        }
    }
    if (menu_shown) return std::nullopt;
    if (st.zoom.started) {
        if (elapsed(*st.zoom.started, secs) >= kZoomDuration) {
            st.zoom.started.reset();
        } else {
            app.frame_requested = true;
        }
    }
    if (const auto due = take_due_click(st, secs)) perform_single_click(tab, *due);
    if (st.click.pending) app.frame_requested = true;
    if (!st.zoom.started && pointer_in && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        const auto hit = hit_test(tab, shown, tab.current, area, mouse.x, mouse.y);
        if (hit && register_click(st, hit->node, hit->parent, secs)) {
            perform_double_click(tab, *hit, area, now);
        }
        if (st.click.pending) app.frame_requested = true;
    }
    if (st.hovered && !tab.view.context_target) show_tooltip(app, tab, *st.hovered, area);
    return std::nullopt;
}

}  // namespace vellora
