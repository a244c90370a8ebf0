/*
 * Draws and drives the sunburst's floating legend: a header that moves it, edges and corners that
 * resize it, and a scrolled list of rows, each with a colour dot, a name and a share of the
 * folder. draw_legend runs once a frame. It first carries on any drag begun earlier, then places
 * and cuts the panel, reads hover, wheel and clicks, paints, and shows the hovered row's tooltip.
 * The panel's place is kept in the view state as an offset from its default position, and its size
 * in the config, which is saved when a resize ends. LegendResult reports what the pointer is on
 * and any folder to open or context menu to show.
 */
#include "gui/views/sunburst/sunburst_legend.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gui/drawing/text_fit.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/base/ui_language.h"
#include "gui/views/node_tooltip.h"
#include "gui/views/sunburst/sunburst_draw.h"
#include "sunburst_layout/legend_geometry.h"
#include "text/number_format.h"
#include "gui/views/sunburst/sunburst_view.h"

namespace vellora {
namespace {

constexpr Colour kHint = Colour::hex(0x64748b);
// One wheel notch scrolls two rows.
constexpr float kWheelStep = 2 * kLegendRowPitch;
// Space, in px, between the panel and a row's tooltip.
constexpr float kTooltipGap = 8;
constexpr float kTooltipRoom = 220;  // left of the panel, for a tooltip there

// A stored side that is NaN or infinite falls back to the default; a finite one is raised to at
// least kLegendMinSide.
float usable_side(float v, float fallback) {
    return std::isfinite(v) ? std::max(v, kLegendMinSide) : fallback;
}

LegendOffset offset_of(const SunburstViewState& st) {
    return LegendOffset{st.legend_offset_x, st.legend_offset_y};
}

void set_offset(SunburstViewState& st, LegendOffset o) {
    st.legend_offset_x = o.x;
    st.legend_offset_y = o.y;
}

// Which edges of `r` the point is on, within the grip band.
uint8_t edges_at(const Rect& r, ImVec2 p) {
    uint8_t e = 0;
    // Bits combine, so a point in the top-left corner band gives Left | Top.
    if (p.x < r.min_x + kLegendGrip) e |= LegendDrag::Left;
    if (p.x > r.max_x - kLegendGrip) e |= LegendDrag::Right;
    if (p.y < r.min_y + kLegendGrip) e |= LegendDrag::Top;
    if (p.y > r.max_y - kLegendGrip) e |= LegendDrag::Bottom;
    return e;
}

ImGuiMouseCursor cursor_for(uint8_t edges) {
    const bool h = edges & (LegendDrag::Left | LegendDrag::Right);
    const bool v = edges & (LegendDrag::Top | LegendDrag::Bottom);
    // Both axes mean a corner: NW–SE for top-left and bottom-right, NE–SW for the other two.
    if (h && v) {
        const bool main_diagonal = ((edges & LegendDrag::Left) && (edges & LegendDrag::Top)) ||
                                   ((edges & LegendDrag::Right) && (edges & LegendDrag::Bottom));
        return main_diagonal ? ImGuiMouseCursor_ResizeNWSE : ImGuiMouseCursor_ResizeNESW;
    }
    // Callers here pass at least one edge; with none set this gives the vertical cursor.
    return h ? ImGuiMouseCursor_ResizeEW : ImGuiMouseCursor_ResizeNS;
}

// Follows the pointer while the panel is held; on release a resize is saved.
void continue_drag(AppState& app, SunburstViewState& st, const Rect& area, ImVec2 mouse) {
    // Needs a drag in progress; the reference is not used after the reset below.
    const LegendDrag& d = *st.legend_drag;
    const ImGuiIO& io = ImGui::GetIO();
    // Releasing ends the drag. Only a resize (edges set) saves the config; a move changes just the
    // offset in the view state.
    if (!io.MouseDown[ImGuiMouseButton_Left]) {
        if (d.edges != 0 && app.services.save_config) app.services.save_config(app.config);
        st.legend_drag.reset();
        return;
    }
    // Movement is measured from the press point and applied to the rect as it was at the press, so
    // each frame recomputes from the start instead of adding up steps.
    const float dx = mouse.x - d.press_x;
    const float dy = mouse.y - d.press_y;
    Rect r = d.start;
    // No edges means the header was held, so the whole rect moves.
    if (d.edges == 0) {
        r = Rect{r.min_x + dx, r.min_y + dy, r.max_x + dx, r.max_y + dy};
    } else {
        // Each dragged edge follows the pointer but stops kLegendMinSide short of the opposite
        // edge.
        if (d.edges & LegendDrag::Left) r.min_x = std::min(r.min_x + dx, r.max_x - kLegendMinSide);
        if (d.edges & LegendDrag::Right) r.max_x = std::max(r.max_x + dx, r.min_x + kLegendMinSide);
        if (d.edges & LegendDrag::Top) r.min_y = std::min(r.min_y + dy, r.max_y - kLegendMinSide);
        if (d.edges & LegendDrag::Bottom) {
            r.max_y = std::max(r.max_y + dy, r.min_y + kLegendMinSide);
        }
        // The new size goes into the config on every frame of a resize.
        app.config.legend_size = LegendSize{r.width(), r.height()};
    }
    // The offset is measured from the default place, which hangs from the
    // area's right edge and so depends on the width.
    const LegendOffset wanted{r.min_x - (area.max_x - kLegendMargin - r.width()),
                              r.min_y - (area.min_y + kLegendMargin)};
    // The offset goes through clamp_legend_offset, with the area and the new size, before it is
    // stored.
    set_offset(st, clamp_legend_offset(area, r.width(), r.height(), wanted));
    ImGui::SetMouseCursor(d.edges == 0 ? ImGuiMouseCursor_ResizeAll : cursor_for(d.edges));
}

// The tooltip of a row, level with it beside the panel: left of it, or
// right of it when the panel stands near the area's left edge.
void row_tooltip(AppState& app, const Tab& tab, const LegendRow& row, double share,
                 const Rect& area, const Rect& panel, float row_y) {
    // No tooltip for a node that has left the tree.
    if (!node_alive(tab.tree, row.node)) return;
    const Translations& t = tr();
    // The tooltip goes to the left when at least kTooltipRoom px lie between the panel and the
    // area's left edge; the pivot of 1 then puts the tooltip's right edge at the gap.
    const bool left = panel.min_x - area.min_x >= kTooltipRoom;
    ImGui::SetNextWindowPos(ImVec2(left ? panel.min_x - kTooltipGap : panel.max_x + kTooltipGap,
                                   row_y),
                            ImGuiCond_Always, ImVec2(left ? 1.0f : 0.0f, 0.0f));
    TooltipWriter w(app, begin_view_tooltip(area));
    w.line(tab.tree[row.node].name(), app.palette.text);
    w.line(fmt::format("{} ({})", format_size(row.size, tr()), format_percent(share, 1, tr())),
           app.palette.text_secondary);
    // Only folder rows can be opened, so only they get the hint.
    if (row.is_dir) w.line(t.double_click_to_navigate, kHint);
    ImGui::EndTooltip();
}

void draw_row(ImDrawList* draw, const AppState& app, const Tab& tab, const LegendRow& row,
              double share_of_folder, const Rect& r, float y, bool hovered) {
    const ThemePalette& p = app.palette;
    if (hovered) {
        draw->AddRectFilled(ImVec2(r.min_x + 4, y + 1),
                            ImVec2(r.max_x - 4, y + kLegendRowPitch - 1), p.bg_hover.im(), 4);
    }
    const float mid = y + kLegendRowPitch / 2;
    // A depth-1 arc under the shown folder, with zero span at the row's angle, so arc_fill gives
    // the dot the colour it computes for such an arc.
    SunburstArc as_arc;
    as_arc.parent = tab.current;
    as_arc.node = row.node;
    as_arc.depth = 1;
    as_arc.is_dir = row.is_dir;
    as_arc.start_angle = as_arc.end_angle = row.middle_angle;
    draw->AddCircleFilled(ImVec2(r.min_x + 16, mid), 5, arc_fill(tab, as_arc).im(), 16);
    // About one character per 7 px of the width left after the dot and the share, with at least 5:
    // a 280 px panel allows (280 − 70) / 7 = 30.
    const auto budget = static_cast<size_t>(std::max(5.0f, std::floor((r.width() - 70) / 7)));
    if (node_alive(tab.tree, row.node)) {
        draw_text(draw, 12, ImVec2(r.min_x + 28, std::round(mid - 7)), p.text,
                  truncate_end(tab.tree[row.node].name(), budget));
    }
    const std::string share = format_percent(share_of_folder, 1, tr());
    // The share is right-aligned 10 px in from the edge.
    draw_text(draw, 11,
              ImVec2(std::round(r.max_x - 10 - text_width(11, share)), std::round(mid - 6)),
              p.text_secondary, share);
}

void draw_grip(ImDrawList* draw, const ThemePalette& p, const Rect& r) {
    const ImU32 col = p.text_muted.im();
    // Two short diagonal strokes in the bottom-right corner mark the resize grip.
    for (float k : {5.0f, 9.0f}) {
        draw->AddLine(ImVec2(r.max_x - k - 1, r.max_y - 3), ImVec2(r.max_x - 3, r.max_y - k - 1),
                      col);
    }
}

}  // namespace

LegendResult draw_legend(AppState& app, Tab& tab, const Rect& area, bool pointer_in) {
    LegendResult out;
    SunburstViewState& st = sunburst_state(tab);
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    // The drag is handled first, so the panel is placed from this frame's offset and size.
    if (st.legend_drag) continue_drag(app, st, area, mouse);
    const LegendSize defaults;
    const float w = usable_side(app.config.legend_size.width, defaults.width);
    const float h = usable_side(app.config.legend_size.height, defaults.height);
    // Cut at the area's bottom, so that every row can be scrolled into view
    // and the bottom edge stays within reach.
    Rect r = legend_rect(area, w, h, offset_of(st));
    // The bottom is cut at the area's bottom, but the panel is never shorter than the header (or
    // h, if that is smaller), so a panel pushed down still shows its header.
    r.max_y = std::max(std::min(r.max_y, area.max_y), r.min_y + std::min(h, kLegendHeader));
    // Height left for rows; the scroll is clamped to it every frame, since the panel size or the
    // row count may have changed.
    const float visible = r.height() - kLegendHeader;
    st.legend_scroll = std::clamp(st.legend_scroll, 0.0f,
                                  legend_max_scroll(st.legend.size(), kLegendRowPitch, visible));

    const bool over = pointer_in && mouse.x >= r.min_x && mouse.x <= r.max_x &&
                      mouse.y >= r.min_y && mouse.y <= r.max_y;
    // During a drag the panel claims the pointer even after it leaves the panel.
    out.pointer_over = over || st.legend_drag.has_value();
    std::optional<size_t> hovered_row;
    // No hover, wheel or clicks are read while a drag is on.
    if (over && !st.legend_drag) {
        const uint8_t edges = edges_at(r, mouse);
        // Rows take hover only away from the grip bands, so edges take priority over rows.
        if (mouse.y >= r.min_y + kLegendHeader && edges == 0) {
            // Position within the list content: with no scroll, a point 1.5 row pitches below the
            // header falls in row 1.
            const float at = mouse.y - (r.min_y + kLegendHeader) + st.legend_scroll;
            const auto i = static_cast<size_t>(at / kLegendRowPitch);
            // Below the last row, no row is hovered.
            if (at >= 0 && i < st.legend.size()) hovered_row = i;
        }
        // A positive wheel value scrolls back toward the top.
        if (io.MouseWheel != 0) {
            st.legend_scroll =
                std::clamp(st.legend_scroll - io.MouseWheel * kWheelStep, 0.0f,
                           legend_max_scroll(st.legend.size(), kLegendRowPitch, visible));
        }
        if (edges != 0) {
            ImGui::SetMouseCursor(cursor_for(edges));
        } else if (mouse.y < r.min_y + kLegendHeader) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeAll);
        } else if (hovered_row && st.legend.at(*hovered_row).is_dir) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        }
        // A press on an edge or on the header starts a drag, recording the press point and the
        // rect at that moment.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            if (edges != 0 || mouse.y < r.min_y + kLegendHeader) {
                st.legend_drag = LegendDrag{edges, mouse.x, mouse.y, r};
            } else if (hovered_row && st.legend.at(*hovered_row).is_dir && !app.second_press) {
                // A single press on a folder row opens it, unless app.second_press is set.
                out.open_folder = st.legend.at(*hovered_row).node;
            }
        } else if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && hovered_row) {
            // A right press on a row asks for its context menu at the pointer.
            out.context = ContextTarget{st.legend.at(*hovered_row).node, mouse.x, mouse.y};
        }
    }

    const ThemePalette& p = app.palette;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y), p.bg_raised.im(), 8);
    draw->AddRect(ImVec2(r.min_x, r.min_y), ImVec2(r.max_x, r.max_y), p.border.im(), 8);
    const char* title = tr().legend;
    draw_text_centred(draw, 13, (r.min_x + r.max_x) / 2, r.min_y + (kLegendHeader - 13) / 2 - 1,
                      p.text, title);
    draw->AddLine(ImVec2(r.min_x + 1, r.min_y + kLegendHeader - 0.5f),
                  ImVec2(r.max_x - 1, r.min_y + kLegendHeader - 0.5f), p.divider.im());
    // Rows are clipped to the space below the header, stopping 2 px above the bottom edge.
    draw->PushClipRect(ImVec2(r.min_x, r.min_y + kLegendHeader), ImVec2(r.max_x, r.max_y - 2),
                       true);
    const float top = r.min_y + kLegendHeader - st.legend_scroll;
    // Drawing starts at the first row the scroll reaches and stops at the first row that starts
    // below the panel.
    const auto first = static_cast<size_t>(st.legend_scroll / kLegendRowPitch);
    for (size_t i = first; i < st.legend.size(); ++i) {
        const float y = top + static_cast<float>(i) * kLegendRowPitch;
        if (y >= r.max_y) break;
        const LegendRow& row = st.legend.at(i);
        draw_row(draw, app, tab, row, st.legend.share(row), r, y, hovered_row == i);
    }
    draw->PopClipRect();
    // The grip is drawn after the rows, on top of them.
    draw_grip(draw, p, r);
    if (hovered_row) out.hovered_node = st.legend.at(*hovered_row).node;
    // hovered_node is reported even while a context menu is open, but the tooltip is not shown
    // then.
    if (hovered_row && !tab.view.context_target) {
        const LegendRow& row = st.legend.at(*hovered_row);
        row_tooltip(app, tab, row, st.legend.share(row), area, r,
                    top + static_cast<float>(*hovered_row) * kLegendRowPitch);
    }
    return out;
}

}  // namespace vellora
