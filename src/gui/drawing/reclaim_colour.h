#pragma once

// The colour of an item when the views colour cleanup suggestions by tier:
// one pure function for the treemap, the sunburst and the legend.

#include <optional>

#include "gui/drawing/palette.h"
#include "i18n/i18n_translations.h"
#include "reclaim/reclaim_rules.h"

namespace vellora {

// The colour of a tier, and its name as the lists and the legend show it.
Colour tier_colour(const ReclaimColours& colours, ReclaimTier tier);
const char* tier_label(const Translations& t, ReclaimTier tier);

// The fill of an item inside a candidate of `tier`, or, outside every
// candidate, a grey that keeps a fifth of its `usual` colour's lightness.
Colour reclaim_fill(const ReclaimColours& colours, std::optional<ReclaimTier> tier, Colour usual);

}  // namespace vellora
