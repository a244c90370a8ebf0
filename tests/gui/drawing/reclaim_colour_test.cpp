// The colours of cleanup tiers in both themes: each tier stands out of the
// grey that entries outside every candidate sink to, and from the others.
#include <gtest/gtest.h>

#include <cmath>

#include "gui/drawing/contrast.h"
#include "gui/drawing/reclaim_colour.h"

namespace vellora {
namespace {

TEST(ReclaimColours, TiersStandOutOfTheRestAndOfEachOther) {
    constexpr ReclaimTier tiers[] = {ReclaimTier::Safe, ReclaimTier::Review, ReclaimTier::Tool};
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const ThemePalette p = make_palette(dark);
        const Colour usual = Colour::hex(0xa855f7);
        const Colour rest = reclaim_fill(p.reclaim, std::nullopt, usual);
        EXPECT_EQ(rest.r, rest.g);
        EXPECT_EQ(rest.g, rest.b);
        for (const ReclaimTier a : tiers) {
            const Colour c = reclaim_fill(p.reclaim, a, usual);
            EXPECT_EQ(c, tier_colour(p.reclaim, a));
            // A tile of a tier stands out of its grey neighbours, and the
            // legend's swatch out of the status bar.
            EXPECT_GE(contrast_ratio(c, rest), kOutlineContrast) << int(a);
            EXPECT_GE(contrast_ratio(c, p.bg_raised), kOutlineContrast) << int(a);
            for (const ReclaimTier b : tiers) {
                if (a == b) continue;
                const Colour d = tier_colour(p.reclaim, b);
                const double distance = std::hypot(c.r - d.r, c.g - d.g, c.b - d.b);
                EXPECT_GT(distance, 100) << int(a) << " and " << int(b);
            }
        }
    }
}

}  // namespace
}  // namespace vellora
