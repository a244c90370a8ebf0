/*
 * Fills treemap rectangles with a four-corner gradient built from raw vertices, falling back to a
 * rounded rectangle for small ones. The helpers derive the corner and outline colours from the
 * base colour and always return opaque colours.
 */
#include "gui/drawing/shading.h"

#include <algorithm>

namespace vellora {
namespace {

// Clamping before the cast avoids converting an out-of-range float to uint8_t, which is undefined;
// fractions are truncated.
uint8_t channel(float value) {
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

Colour lighter(Colour c) {
    // Each channel moves a quarter of the way to white, so 100 becomes 100 + 155 × 0.25 = 138.75,
    // which truncates to 138.
    auto up = [](uint8_t v) { return channel(v + (255.0f - v) * 0.25f); };
    return Colour{up(c.r), up(c.g), up(c.b), 255};
}

Colour scaled(Colour c, float factor) {
    return Colour{channel(c.r * factor), channel(c.g * factor), channel(c.b * factor), 255};
}

Colour midpoint(Colour a, Colour b) {
    return Colour{channel((a.r + b.r) / 2.0f), channel((a.g + b.g) / 2.0f),
                  channel((a.b + b.b) / 2.0f), 255};
}

}  // namespace

void fill_shaded(ImDrawList* draw, ImVec2 min, ImVec2 max, Colour colour) {
    // Only this path keeps the colour's alpha; the gradient path draws opaque.
    if (max.x - min.x < 20 || max.y - min.y < 20) {
        draw->AddRectFilled(min, max, colour.im(), 2);
        return;
    }
    const Colour base{colour.r, colour.g, colour.b, 255};
    const Colour light = lighter(base);
    const Colour dark = scaled(base, 0.825f);
    // With the white-pixel UV of the font atlas, the vertex colours show unchanged.
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    draw->PrimReserve(6, 4);
    // The index the next vertex will get is read after reserving and before writing, so it is the
    // first of the four corners.
    const auto first = static_cast<ImDrawIdx>(draw->_VtxCurrentIdx);
    draw->PrimWriteVtx(min, uv, light.im());
    draw->PrimWriteVtx(ImVec2(max.x, min.y), uv, midpoint(light, base).im());
    draw->PrimWriteVtx(max, uv, dark.im());
    draw->PrimWriteVtx(ImVec2(min.x, max.y), uv, midpoint(dark, base).im());
    // Two triangles, top-left, top-right, bottom-right and then top-left, bottom-right,
    // bottom-left, cover the rectangle.
    for (const int i : {0, 1, 2, 0, 2, 3}) draw->PrimWriteIdx(static_cast<ImDrawIdx>(first + i));
    // The gradient corners are square, but the outline at 80% of the base colour is rounded by 2
    // and 1 px thick.
    draw->AddRect(min, max, scaled(base, 0.8f).im(), 2, 0, 1);
}

}  // namespace vellora
