/*
 * Draws the marks for an unreadable entry with draw-list primitives: hatching clipped to a
 * rectangle, and a filled triangle carrying an exclamation stroke and dot.
 */
#include "gui/drawing/unreadable_mark.h"

#include <algorithm>

namespace vellora {

void draw_hatching(ImDrawList* draw, ImVec2 min, ImVec2 max, Colour colour) {
    // The negated comparisons also reject NaN coordinates, so an empty, inverted or NaN rectangle
    // draws nothing.
    if (!(max.x > min.x) || !(max.y > min.y)) return;
    constexpr float kStep = 6;
    draw->PushClipRect(min, max, true);
    const float h = max.y - min.y;
    // Starting h to the left lets lines that begin outside still cross the rectangle's lower-left
    // part. Each line rises h over h at 45°, and the clip trims the overhang.
    for (float x = min.x - h; x < max.x; x += kStep) {
        draw->AddLine(ImVec2(x, max.y), ImVec2(x + h, min.y), colour.im(), 1.5f);
    }
    draw->PopClipRect();
}

void draw_warning_sign(ImDrawList* draw, ImVec2 centre, float size, Colour fill, Colour mark) {
    const float half = size / 2;
    const ImVec2 top(centre.x, centre.y - half);
    const ImVec2 left(centre.x - half * 1.15f, centre.y + half);
    const ImVec2 right(centre.x + half * 1.15f, centre.y + half);
    draw->AddTriangleFilled(top, right, left, fill.im());
    // The stroke is never thinner than 1.5 px; at size 24 it is 3 px, and the dot's radius is 0.6
    // of it.
    const float w = std::max(1.5f, size / 8);
    draw->AddLine(ImVec2(centre.x, centre.y - half * 0.35f), ImVec2(centre.x, centre.y + half * 0.35f),
                  mark.im(), w);
    draw->AddCircleFilled(ImVec2(centre.x, centre.y + half * 0.68f), w * 0.6f, mark.im());
}

}  // namespace vellora
