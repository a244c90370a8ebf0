// Reading contrast of the palettes: every colour that carries text on the
// light backgrounds reaches 4.5 : 1, darkened no more than needed and with its
// hue kept; the dark palette keeps its colours.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "gui/drawing/contrast.h"
#include "gui/drawing/palette.h"
#include "gui/welcome/welcome.h"

namespace vellora {
namespace {

double hue_degrees(Colour c) {
    const double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
    const double hi = std::max({r, g, b});
    const double d = hi - std::min({r, g, b});
    if (d == 0) return 0;
    double h = hi == r ? std::fmod((g - b) / d, 6.0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
    return h < 0 ? h + 360 : h;
}

TEST(Contrast, RatiosOfKnownPairs) {
    const Colour white = Colour::hex(0xffffff);
    EXPECT_NEAR(contrast_ratio(Colour::hex(0x000000), white), 21.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(white, white), 1.0, 1e-9);
    EXPECT_NEAR(contrast_ratio(Colour::hex(0x767676), white), 4.54, 0.01);
    EXPECT_NEAR(contrast_ratio(white, Colour::hex(0x767676)), 4.54, 0.01) << "order does not matter";
    // Already dark enough: unchanged.
    EXPECT_EQ(darken_to_contrast(Colour::hex(0x0f172a), white, kTextContrast), Colour::hex(0x0f172a));
}

TEST(Contrast, LightTextColoursAreReadableOnEveryLightBackground) {
    const ThemePalette spec = [] {
        // The light colours as designed, before any darkening.
        ThemePalette p;
        auto h = Colour::hex;
        p.text = h(0x0f172a);
        p.text_secondary = h(0x475569);
        p.text_muted = h(0x64748b);
        p.text_faint = h(0x64748b);
        p.accent = h(0x06b6d4);
        p.accent_strong = h(0x0891b2);
        p.accent_bright = h(0x06b6d4);
        p.success = h(0x22c55e);
        p.warning = h(0xf59e0b);
        p.danger = h(0xf43f5e);
        p.danger_strong = h(0xe11d48);
        return p;
    }();
    const ThemePalette p = make_palette(false);
    const struct {
        const char* name;
        Colour ThemePalette::*colour;
    } texts[] = {
        {"text", &ThemePalette::text},
        {"text_secondary", &ThemePalette::text_secondary},
        {"text_muted", &ThemePalette::text_muted},
        {"text_faint", &ThemePalette::text_faint},
        {"accent", &ThemePalette::accent},
        {"accent_strong", &ThemePalette::accent_strong},
        {"accent_bright", &ThemePalette::accent_bright},
        {"success", &ThemePalette::success},
        {"warning", &ThemePalette::warning},
        {"danger", &ThemePalette::danger},
        {"danger_strong", &ThemePalette::danger_strong},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        const Colour now = p.*t.colour;
        const Colour designed = spec.*t.colour;
        // bg_active carries text too: the active tab and the active list switch.
        for (const Colour ground : {p.bg, p.bg_raised, p.bg_hover, p.bg_sunken, p.bg_active}) {
            EXPECT_GE(contrast_ratio(now, ground), kTextContrast);
        }
        if (now == designed) {
            EXPECT_GE(contrast_ratio(designed, p.bg_active), kTextContrast);
            continue;
        }
        // Darkened just enough, keeping the hue.
        EXPECT_LT(contrast_ratio(now, p.bg_active), kTextContrast + 0.15);
        EXPECT_NEAR(hue_degrees(now), hue_degrees(designed), 2.0);
        EXPECT_LE(now.r, designed.r);
        EXPECT_LE(now.g, designed.g);
        EXPECT_LE(now.b, designed.b);
    }
    // The examples users met: "Ready" (accent) and "Excluded:" (warning) were
    // about 2 : 1; text and text_secondary were fine and stay.
    EXPECT_NE(p.accent, spec.accent);
    EXPECT_NE(p.warning, spec.warning);
    EXPECT_EQ(p.text, spec.text);
    EXPECT_EQ(p.text_secondary, spec.text_secondary);
}

TEST(Contrast, TheLightDropZoneOutlineShowsAndTheBordersStay) {
    const ThemePalette p = make_palette(false);
    EXPECT_EQ(p.border, Colour::hex(0xe2e8f0));
    const DropOutline idle = drop_outline(p, false, false, 0);
    EXPECT_GE(contrast_ratio(idle.colour, p.bg), kOutlineContrast);
    EXPECT_LT(contrast_ratio(idle.colour, p.bg), kOutlineContrast + 0.15);
    // Every channel scaled by one factor (within rounding): the same hue.
    const double k = idle.colour.g / static_cast<double>(p.border.g);
    EXPECT_LT(k, 1.0);
    EXPECT_NEAR(idle.colour.r, p.border.r * k, 1.0);
    EXPECT_NEAR(idle.colour.b, p.border.b * k, 1.0);
}

TEST(Contrast, TheDarkPaletteKeepsItsColours) {
    const ThemePalette p = make_palette(true);
    auto h = Colour::hex;
    const std::pair<Colour, Colour> pairs[] = {
        {p.text, h(0xf8fafc)},          {p.text_secondary, h(0xcbd5e1)},
        {p.text_muted, h(0x94a3b8)},    {p.text_faint, h(0x94a3b8)},
        {p.accent, h(0x06b6d4)},        {p.accent_strong, h(0x0891b2)},
        {p.accent_bright, h(0x22d3ee)}, {p.success, h(0x22c55e)},
        {p.warning, h(0xf59e0b)},       {p.danger, h(0xf43f5e)},
        {p.danger_strong, h(0xe11d48)}, {p.border, h(0x475569)},
    };
    for (const auto& [now, designed] : pairs) EXPECT_EQ(now, designed);
    EXPECT_EQ(drop_outline(p, false, false, 0).colour, p.border);
}

}  // namespace
}  // namespace vellora
