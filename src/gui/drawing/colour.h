#pragma once

#include <cstdint>

#include <imgui.h>

namespace vellora {

// An 8-bit sRGB colour with straight (not premultiplied) alpha.
struct Colour {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    // 0xRRGGBB as written in #rrggbb, opaque.
    static constexpr Colour hex(uint32_t rgb) {
        return Colour{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                      static_cast<uint8_t>(rgb), 255};
    }
    constexpr Colour with_alpha(uint8_t alpha) const { return Colour{r, g, b, alpha}; }
    // The same packing the toolkit uses (red in the lowest byte).
    constexpr uint32_t packed() const {
        return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
    }
    constexpr ImU32 im() const { return packed(); }
    ImVec4 vec4() const { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }
    constexpr bool operator==(const Colour&) const = default;
};

}  // namespace vellora
