#pragma once

// How an entry that could not be read looks in every view: diagonal hatching
// over its place and a warning sign, so that it reads as "unknown", not as
// "empty".

#include <imgui.h>

#include "gui/drawing/colour.h"

namespace vellora {

// Diagonal lines 6 px apart across the rectangle, clipped to it.
void draw_hatching(ImDrawList* draw, ImVec2 min, ImVec2 max, Colour colour);

// A filled warning triangle with an exclamation mark, `size` px high,
// centred on `centre`.
void draw_warning_sign(ImDrawList* draw, ImVec2 centre, float size, Colour fill, Colour mark);

}  // namespace vellora
