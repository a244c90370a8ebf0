/*
 * Draws a basket outline inside one rectangle: hatching first for a pending removal, then a wide
 * translucent black outline with the narrower mark colour on top.
 */
#include "gui/views/basket_mark.h"

#include "gui/drawing/unreadable_mark.h"

namespace vellora {

void draw_basket_mark(ImDrawList* draw, ImVec2 min, ImVec2 max, BasketMark mark, float rounding) {
    // Rectangles narrower or shorter than 6 pixels get no mark.
    if (max.x - min.x < 6 || max.y - min.y < 6) return;
    const ThemePalette& p = palette_or_dark();
    const Colour colour = basket_mark_colour(p, mark);
    if (mark == BasketMark::Pending) draw_hatching(draw, min, max, colour.with_alpha(120));
    draw->AddRect(min, max, IM_COL32(0, 0, 0, 150), rounding, 0, 5);
    draw->AddRect(min, max, colour.im(), rounding, 0, 3);
}

}  // namespace vellora
