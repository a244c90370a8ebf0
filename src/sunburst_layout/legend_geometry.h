#pragma once

// Where the sunburst's legend panel lies in the view's area: at the top-right
// corner by default, moved by the user's offset, and never so far that less
// than 100 px of it would show.

#include "layout/layout_types.h"

namespace vellora {

inline constexpr float kLegendMargin = 16;   // from the area's top and right edges
inline constexpr float kLegendKeepIn = 100;  // of the area left beside the panel's corner
inline constexpr float kLegendMinSide = 100;

struct LegendOffset {
    float x = 0;
    float y = 0;
    bool operator==(const LegendOffset&) const = default;
};

// The panel of `width` × `height` moved by `offset`, its top-left corner kept
// inside the area and at least 100 px from its right and bottom edges.
Rect legend_rect(const Rect& area, float width, float height, LegendOffset offset);

// The offset that places the panel at legend_rect's clamped position.
LegendOffset clamp_legend_offset(const Rect& area, float width, float height, LegendOffset offset);

// The largest scroll of `rows` rows of `pitch` px in a viewport `visible` px
// high (0 when they all fit).
float legend_max_scroll(size_t rows, float pitch, float visible);

}  // namespace vellora
