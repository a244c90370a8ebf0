#pragma once

#include <imgui.h>

#include "gui/drawing/colour.h"

namespace vellora {

// Fills a treemap rectangle: a four-corner gradient (lighter top-left, darker
// bottom-right) with a darker 1 px outline when it is at least 20 × 20, a plain
// rounded fill when smaller.
void fill_shaded(ImDrawList* draw, ImVec2 min, ImVec2 max, Colour colour);

}  // namespace vellora
