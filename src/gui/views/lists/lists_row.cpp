/*
 * Draws one list row's card, reads the pointer on it, marks basket membership and turns Ctrl or
 * Shift clicks into basket actions. A caller first takes a RowBox from row_box, then passes it to
 * draw_row_card and draw_row_basket_mark, and to row_pointer_event for the event. The caller
 * applies that event after the scroll area ends, using basket_row_action for basket clicks. Cards
 * out of view are not drawn, but the row's hit area still yields events.
 */
#include "gui/views/lists/lists_row.h"

#include "gui/drawing/text_fit.h"
#include "gui/views/basket_mark.h"

namespace vellora {
namespace {

constexpr Colour kHoverOutline = Colour::hex(0x06b6d4);

}  // namespace

void draw_row_card(const RowContext& cx, const RowBox& box, const RowCard& card) {
    const ImVec2 o = box.origin;
    const ImVec2 c_min = box.card_min, c_max = box.card_max;
    // A card clipped from view is skipped entirely, so the clipper's extra rows cost little.
    if (!ImGui::IsRectVisible(c_min, c_max)) return;
    const ThemePalette& p = cx.app.palette;
    ImDrawList* draw = cx.draw;
    draw->AddRectFilled(c_min, c_max, p.bg_raised.im(), 6);
    draw->AddRect(c_min, c_max, p.border.im(), 6, 0, 1);
    paint_icon(drawing_kit(cx.app), draw, card.is_dir ? Icon::Folder : Icon::File, ImVec2(o.x + 20, o.y + 26),
               22, card.colour);
    const float x = o.x + 52;
    // Text gets the card's width less the 52 px left margin and 80 px for the amounts on the
    // right, but never less than 100 px.
    const float budget = std::max(c_max.x - x - 80, 100.0f);
    // Turns that width into a character count at an assumed width per character, with a floor. For
    // a 400 px budget at 7.5 px, floor(53.3) gives 53 characters for the name. The 10 px path uses
    // 5.5 px each, with at least 20 characters.
    const auto chars = [&](float per_char, size_t least) {
        return std::max(static_cast<size_t>(std::floor(budget / per_char)), least);
    };
    const std::string name = truncate_end(card.name, chars(7.5f, 15));
    text_at(draw, 14, x, o.y + 18, card.name_colour, name);
    if (card.struck) {
        // The strike line crosses the name's vertical middle on a half pixel and runs one pixel
        // past each end of the name as truncated.
        const float y = std::round(o.y + 18) + 0.5f;
        draw->AddLine(ImVec2(x - 1, y), ImVec2(x + text_width(14, name) + 1, y),
                      card.name_colour.im(), 1.5f);
    }
    // The bar is 300 px at a full share and never under 4 px, so a zero share still shows a stub.
    draw->AddRectFilled(ImVec2(x, o.y + 36),
                        ImVec2(x + std::max(card.bar_share * 300, 4.0f), o.y + 41),
                        card.colour.im(), 2);
    text_at(draw, 10, x, o.y + 54, p.text_muted, truncate_end(card.path, chars(5.5f, 20)));
    text_right_at(draw, 14, c_max.x - 8, o.y + 43, card.amount_colour, card.amount);
    text_right_at(draw, 12, c_max.x - 8, o.y + 27, p.text_muted, card.share);
    if (cx.settle > 0 && box.hovered) {
        // The outline's alpha follows settle from 0 to 1. For example, 0.5 gives 127, because the
        // cast truncates 127.5.
        const auto alpha = static_cast<uint8_t>(std::clamp(cx.settle * 255, 0.0f, 255.0f));
        draw->AddRect(c_min, c_max, kHoverOutline.with_alpha(alpha).im(), 6, 0, 2);
    }
}

std::optional<RowEvent> row_pointer_event(const RowContext& cx, const RowBox& box, uint64_t node,
                                          bool is_dir) {
    // No event is made while a menu is open or the row is not hovered, so clicks on the menu never
    // reach the rows beneath it.
    if (cx.menu_open || !box.hovered) return std::nullopt;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // A right click asks for the context menu at the pointer, for files and folders alike.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) return RowEvent{node, true, false, mouse};
    const ImGuiIO& io = ImGui::GetIO();
    // Shift wins over Ctrl: with both held, the click adds a range instead of toggling one entry.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && (io.KeyCtrl || io.KeyShift)) {
        RowEvent e{node, false, false, mouse};
        e.range = io.KeyShift;
        e.basket = !e.range;
        return e;
    }
    // The second press of a double click lands on whatever the first one
    // opened: it acts on nothing.
    if (is_dir && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !cx.app.second_press)
        return RowEvent{node, false, true, mouse};
    // A plain left click on a file gives nothing.
    return std::nullopt;
}

void draw_row_basket_mark(const RowContext& cx, const RowBox& box, uint64_t node) {
    const auto mark = basket_mark(cx.tab, node);
    if (!mark || !ImGui::IsRectVisible(box.card_min, box.card_max)) return;
    draw_basket_mark(cx.draw, box.card_min, box.card_max, *mark, 6);
}

std::optional<ContentAction> basket_row_action(const Tab& tab, const RowEvent& event,
                                               const std::function<std::vector<uint64_t>()>& rows) {
    // An event on a node no longer alive in the tree does nothing.
    if (!node_alive(tab.tree, event.node)) return std::nullopt;
    if (event.basket) return content_action::ToggleBasket{event.node};
    // A range runs from the basket's anchor to the clicked node over the rows in shown order.
    // rows() is called only in this case.
    if (event.range) {
        return content_action::AddToBasket{basket_range(rows(), tab.basket.anchor, event.node),
                                           {}};
    }
    return std::nullopt;
}

}  // namespace vellora
