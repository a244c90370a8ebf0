#pragma once

// Contrast of colours as readers perceive it (relative luminance and the
// contrast ratio of the Web Content Accessibility Guidelines), and darkening a
// colour just enough to stand out from a background.

#include "gui/drawing/colour.h"

namespace vellora {

// Minimum contrast of body text and of outlines that mark a control.
inline constexpr double kTextContrast = 4.5;
inline constexpr double kOutlineContrast = 3.0;

// Relative luminance of an opaque sRGB colour, 0 (black) to 1 (white).
double relative_luminance(Colour c);

// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter of the two: 1 to 21.
double contrast_ratio(Colour a, Colour b);

// `c` itself when it reaches `ratio` against `background`; otherwise the
// lightest colour with the same hue (every channel scaled by one factor
// towards black) that does. Meant for backgrounds lighter than `c`.
Colour darken_to_contrast(Colour c, Colour background, double ratio);

}  // namespace vellora
