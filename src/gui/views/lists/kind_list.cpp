/*
 * Draws a scrolling list of files or folders under a header with a title, a summary and an
 * optional back button; the ages view uses it for a bar's files. Rows are cut to those in view by
 * ImGuiListClipper, and each row shows name, path, size and either its date or its share of a base
 * size. Pointer events are gathered while drawing and handled after the child window ends. They
 * set basket actions, the context target or navigation, and the result reports whether back was
 * pressed.
 */
#include "gui/views/lists/kind_list.h"

#include <ctime>

#include <fmt/format.h>

#include "gui/drawing/type_categories.h"
#include "gui/drawing/widgets.h"
#include "gui/base/ui_language.h"
#include "gui/views/disk_facts_tooltip.h"
#include "gui/views/lists/lists_row.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/node_tooltip.h"
#include "text/number_format.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr float kRowHeight = 86;

// Local modification date of the node; empty when it has none or localtime_r fails.
std::string date_text(const NodeRef& node) {
    const std::optional<Timestamp> m = node.modified();
    if (!m) return {};
    const auto t = static_cast<time_t>(m->secs);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return {};
    return format_date(local, tr());
}

}  // namespace

// A folder opens itself and a file its parent; a node no longer alive gives nothing.
std::optional<uint64_t> folder_to_open(const ScanTree& tree, uint64_t node) {
    if (!node_alive(tree, node)) return std::nullopt;
    const NodeRef n = tree.get(node);
    if (n.is_dir()) return node;
    return n.parent();
}

KindListResult draw_kind_list(AppState& app, Tab& tab, const Rect& area, const KindListView& list,
                              Instant now) {
    KindListResult result;
    const ThemePalette& p = app.palette;
    const Translations& t = tr();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    float header_right = area.max_x - 8;
    // With a back button the title follows it; without one the title starts at the left edge.
    if (list.with_back) {
        const std::string back = fmt::format("‹ {}", t.kinds_back);
        const float w = text_width(14, back) + 20;
        const ImVec2 min(area.min_x + 8, area.min_y + 4);
        const HitResult hit = hit_area("##kind_back", min, ImVec2(w, 28));
        draw->AddRectFilled(min, ImVec2(min.x + w, min.y + 28),
                            (hit.hovered ? p.bg_hover : p.bg_raised).im(), 6);
        text_at(draw, 14, min.x + 10, min.y + 14, p.accent, back);
        if (hit.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        if (hit.clicked) {
            result.back = true;
            app.frame_requested = true;
        }
        text_at(draw, 14, min.x + w + 12, min.y + 14, p.text, list.title);
    } else {
        text_at(draw, 14, area.min_x + 16, area.min_y + 18, p.text, list.title);
    }
    text_right_at(draw, 12, header_right, area.min_y + 18, p.text_muted, list.summary);

    const float top = area.min_y + kKindHeaderHeight + 4;
    // Nothing more is drawn when under 20 px remain below the header.
    if (top + 20 >= area.max_y) return result;
    if (list.nodes.empty()) {
        draw_text_centred(draw, 16, (area.min_x + area.max_x) / 2, (top + area.max_y) / 2 - 8,
                          p.text_muted, t.no_files);
        return result;
    }

    ImGui::SetCursorScreenPos(ImVec2(area.min_x, top));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    // scroll_id in the child id lets each list keep its own scroll position.
    const std::string id = fmt::format("##kind_rows{}", list.scroll_id);
    ImGui::BeginChild(id.c_str(), ImVec2(area.width(), area.max_y - top), false);
    // Any wheel movement over the list restarts the settle time. While settle is below 1, frames
    // keep coming, and tooltips and the hand cursor wait.
    const float settle = settle_factor(app.last_scroll_at, now);
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsWindowHovered() && (std::abs(io.MouseWheel) > 0 || std::abs(io.MouseWheelH) > 0))
        app.last_scroll_at = now;
    if (settle < 1) app.frame_requested = true;
    const bool menu_open = tab.view.context_target.has_value();
    // The share base is at least 1, so the share division never divides by zero: 250 MB in a 1 GB
    // base shows 25%.
    const RowContext cx{app, tab, ImGui::GetWindowDrawList(),
                        static_cast<float>(std::max<uint64_t>(list.share_base, 1)), settle,
                        menu_open, area};
    const FileFilter* filter = tab.view.filters.any() ? &tab.view.filters : nullptr;
    std::vector<RowEvent> events;
    ImGuiListClipper clipper;
    // Each row's pitch is its height plus item spacing, so the clipper places rows without
    // measuring them.
    clipper.Begin(static_cast<int>(list.nodes.size()), kRowHeight + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const auto index = static_cast<size_t>(i);
            const NodeIndex node = list.nodes[index];
            const RowBox box = row_box(index, kRowHeight);
            // The row's slot stays in place, only left blank.
            if (!node_alive(tab.tree, node)) {
                // Gone since the list was built (moved to the trash).
                continue;
            }
            const NodeRef n = tab.tree.get(node);
            const uint64_t size = shown_size(n, tab.view.size_mode, filter);
            const float share = static_cast<float>(size) / cx.total;
            const std::string name = lossy_utf8(n.name());
            const std::string path = with_link_mark(
                t, tab.tree, node, lossy_utf8(tab.tree.full_path(node, tab.root_path)));
            const Colour colour =
                n.is_dir() ? p.accent : type_category_colour(category_of_extension(file_extension(n.name())));
            const std::string amount = format_size(size, t);
            // Lists with dates show the modified date instead of the share.
            const std::string small = list.dates ? date_text(n) : format_percent(share, 1, t);
            draw_row_card(cx, box,
                          RowCard{n.is_dir(), colour, name, p.text, false, share, path, amount,
                                  p.text, small});
            draw_row_basket_mark(cx, box, node);
            if (auto e = row_pointer_event(cx, box, node, true)) events.push_back(*e);
            if (settle >= 1 && box.hovered && !menu_open) {
                ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
                show_node_tooltip(app, tab, node, area);
            }
        }
    }
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();

    for (const RowEvent& e : events) {
        if (!node_alive(tab.tree, e.node)) continue;
        if (e.basket || e.range) {
            // The node list for a range is built only when asked, from the nodes still alive.
            if (auto a = basket_row_action(tab, e, [&] {
                    std::vector<uint64_t> nodes;
                    for (const NodeIndex n : list.nodes)
                        if (node_alive(tab.tree, n)) nodes.push_back(n);
                    return nodes;
                }))
                result.action = std::move(a);
        } else if (e.secondary) {
            // A right click opens the context menu at the pointer.
            tab.view.context_target = ContextTarget{e.node, e.pointer.x, e.pointer.y};
        } else if (e.activated) {
            // Activation opens a folder itself, or the folder holding a file.
            if (const auto folder = folder_to_open(tab.tree, e.node))
                result.action = content_action::Navigate{*folder};
        }
    }
    return result;
}

}  // namespace vellora
