#pragma once

// Squarified treemap placement. Rows are grown while that brings their members
// closer to an aspect ratio of 1.5, which reads better than squares for
// rectangles that carry a name above a size.

#include <span>
#include <vector>

#include "layout/layout_types.h"

namespace vellora {

// Places `entries` (sorted largest first) in `rect`. Entries whose share of the
// area is below min_side² are dropped and leave no hole; the group is never
// dropped. An empty result for no entries, a zero total, or a rectangle
// narrower or lower than one pixel.
Layout squarify(std::span<const SizedNode> entries, const Rect& rect, float min_side);

// What a fresh layout looked like, for replaying it later.
struct SquarifyShape {
    std::vector<ArrangementRow> rows;  // in the order they were cut
    std::vector<uint64_t> kept;        // nodes that survived the small-share drop
};

// The same as squarify, also reporting its rows and surviving nodes.
Layout squarify_with_shape(std::span<const SizedNode> entries, const Rect& rect, float min_side,
                           SquarifyShape& shape);

}  // namespace vellora
