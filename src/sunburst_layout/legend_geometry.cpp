#include "sunburst_layout/legend_geometry.h"

#include <algorithm>

namespace vellora {
namespace {

float default_x(const Rect& area, float width) {
    return area.max_x - kLegendMargin - width;
}

float default_y(const Rect& area) {
    return area.min_y + kLegendMargin;
}

// Clamps against the lower bound last, so that an area smaller than the
// margin still puts the panel at its top-left corner.
float keep_in(float v, float lo, float hi) {
    return std::max(std::min(v, hi), lo);
}

}  // namespace

Rect legend_rect(const Rect& area, float width, float height, LegendOffset offset) {
    const float x =
        keep_in(default_x(area, width) + offset.x, area.min_x, area.max_x - kLegendKeepIn);
    const float y = keep_in(default_y(area) + offset.y, area.min_y, area.max_y - kLegendKeepIn);
    return Rect{x, y, x + width, y + height};
}

LegendOffset clamp_legend_offset(const Rect& area, float width, float height, LegendOffset offset) {
    const Rect r = legend_rect(area, width, height, offset);
    return LegendOffset{r.min_x - default_x(area, width), r.min_y - default_y(area)};
}

float legend_max_scroll(size_t rows, float pitch, float visible) {
    return std::max(0.0f, static_cast<float>(rows) * pitch - std::max(visible, 0.0f));
}

}  // namespace vellora
