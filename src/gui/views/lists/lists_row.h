#pragma once

// What the rows of every list share: the context they are drawn in, the
// event a row hands back, and text placed by its vertical middle.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <imgui.h>

#include <functional>
#include <vector>

#include "gui/base/actions.h"
#include "gui/drawing/colour.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "layout/layout_types.h"

namespace vellora {

// What the pointer did to one row; applied after the scroll area is done.
struct RowEvent {
    uint64_t node = 0;
    bool secondary = false;
    bool activated = false;
    ImVec2 pointer;
    // Ctrl+click (into or out of the basket), Shift+click (a range into it).
    bool basket = false;
    bool range = false;
};

struct RowContext {
    AppState& app;
    const Tab& tab;
    ImDrawList* draw;
    float total;   // the base of the rows' shares, never 0
    float settle;  // P
    bool menu_open;
    Rect area;  // the view's area, which bounds the tooltip's width
};

// One row at the cursor: its hit area spans the whole row, and its card is
// inset by 8 px on both sides and ends 12 px above the next row.
struct RowBox {
    ImVec2 origin;
    ImVec2 card_min, card_max;
    bool hovered = false;
};

inline RowBox row_box(size_t index, float height) {
    const float w = ImGui::GetContentRegionAvail().x;
    const ImVec2 o = ImGui::GetCursorScreenPos();
    ImGui::PushID(static_cast<int>(index));
    ImGui::InvisibleButton("##row", ImVec2(std::max(w, 1.0f), height),
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ImGui::PopID();
    return RowBox{o, ImVec2(o.x + 8, o.y), ImVec2(o.x + w - 8, o.y + height - 12),
                  ImGui::IsItemHovered()};
}

// What a row's card shows: an icon, the name (struck through for an entry
// no longer on disk), a bar of the row's share, the path below, and on the
// right an amount above a share.
struct RowCard {
    bool is_dir = false;
    Colour colour;  // the icon's and the bar's
    std::string_view name;
    Colour name_colour;
    bool struck = false;
    float bar_share = 0;
    std::string_view path;
    std::string_view amount;
    Colour amount_colour;
    std::string_view share;
};

// Draws the card of the row in `box` when it is visible, with the hover
// outline once the list has settled.
void draw_row_card(const RowContext& cx, const RowBox& box, const RowCard& card);

// What a click on a hovered row asks for: the context menu (right button),
// the basket (left button with Ctrl or Shift) or opening a folder (left
// button). Nothing while a menu is open.
std::optional<RowEvent> row_pointer_event(const RowContext& cx, const RowBox& box, uint64_t node,
                                          bool is_dir);

// The basket's mark on the card of a row of `node`, when it is in the basket.
void draw_row_basket_mark(const RowContext& cx, const RowBox& box, uint64_t node);

// What a Ctrl+click or Shift+click on a row asks of the basket; `rows` gives
// the entries of the list in the order shown (asked only for a range).
std::optional<ContentAction> basket_row_action(const Tab& tab, const RowEvent& event,
                                               const std::function<std::vector<uint64_t>()>& rows);

// Text whose middle sits at `centre_y`.
inline void text_at(ImDrawList* draw, float size, float x, float centre_y, Colour colour,
                    std::string_view text) {
    draw_text(draw, size, ImVec2(std::round(x), std::round(centre_y - size / 2)), colour, text);
}

inline void text_right_at(ImDrawList* draw, float size, float right, float centre_y, Colour colour,
                          std::string_view text) {
    text_at(draw, size, right - text_width(size, text), centre_y, colour, text);
}

}  // namespace vellora
