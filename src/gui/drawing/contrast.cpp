#include "gui/drawing/contrast.h"

#include <algorithm>
#include <cmath>

namespace vellora {
namespace {

double linear(uint8_t channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

Colour scaled(Colour c, double k) {
    auto s = [k](uint8_t v) { return static_cast<uint8_t>(std::lround(v * k)); };
    return Colour{s(c.r), s(c.g), s(c.b), c.a};
}

}  // namespace

double relative_luminance(Colour c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast_ratio(Colour a, Colour b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour darken_to_contrast(Colour c, Colour background, double ratio) {
    if (contrast_ratio(c, background) >= ratio) return c;
    // The factor that reaches the ratio lies between 0 (black, which reaches
    // it against any light background) and 1; channels are whole numbers, so
    // the search ends with the largest factor whose rounded colour passes.
    double low = 0;  // passes
    double high = 1;  // fails
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        if (contrast_ratio(scaled(c, mid), background) >= ratio) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return scaled(c, low);
}

}  // namespace vellora
