#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vellora {

// Straight-alpha RGBA pixels, row by row without padding.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// Renders an SVG document scaled uniformly so that its larger side becomes
// `pixels` pixels (each side rounded up). Absent when the document cannot be
// parsed or has no size.
std::optional<RgbaImage> rasterise_svg(std::string_view svg, uint32_t pixels);

}  // namespace vellora
