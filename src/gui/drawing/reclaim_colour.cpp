/*
 * Chooses colours for the cleanup views: a candidate's tier colour, or, outside candidates, a grey
 * drawn from the item's usual colour and pulled towards `other`.
 */
#include "gui/drawing/reclaim_colour.h"

#include <algorithm>
#include <cmath>

namespace vellora {

// A tier value outside the three cases falls through to `other`.
Colour tier_colour(const ReclaimColours& c, ReclaimTier tier) {
    switch (tier) {
        case ReclaimTier::Safe: return c.safe;
        case ReclaimTier::Review: return c.review;
        case ReclaimTier::Tool: return c.tool;
    }
    return c.other;
}

Colour reclaim_fill(const ReclaimColours& c, std::optional<ReclaimTier> tier, Colour usual) {
    if (tier) return tier_colour(c, *tier);
    // The grey is the luma of `usual`, and each channel moves four fifths of the way from it to
    // `other`. White on the dark theme gives 255 + (38 − 255) × 0.8 = 81.4, rounded to 81 per
    // channel. Alpha is always 255.
    const long grey = std::lround(0.299 * usual.r + 0.587 * usual.g + 0.114 * usual.b);
    auto m = [grey](uint8_t to) {
        return static_cast<uint8_t>(std::clamp(std::lround(grey + (to - grey) * 0.8), 0L, 255L));
    };
    return Colour{m(c.other.r), m(c.other.g), m(c.other.b), 255};
}

// An unmatched tier gives an empty label.
const char* tier_label(const Translations& t, ReclaimTier tier) {
    switch (tier) {
        case ReclaimTier::Safe: return t.reclaim_safe;
        case ReclaimTier::Review: return t.reclaim_review;
        case ReclaimTier::Tool: return t.reclaim_tool;
    }
    return "";
}

}  // namespace vellora
