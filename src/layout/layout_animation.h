#pragma once

// Where top-level rectangles are drawn while they glide to a new place after a
// relayout, or grow in while a scan fills the tree.

#include <cstdint>

#include "layout/layout_state.h"

namespace vellora {

inline constexpr double kMoveDuration = 0.2;  // seconds
inline constexpr double kGrowDuration = 0.5;  // seconds

// 1 − (1 − t)³: fast start, gentle landing.
inline double ease_out_cubic(double t) {
    const double u = 1.0 - t;
    return 1.0 - u * u * u;
}

// a + (b − a) × e, coordinate by coordinate.
Rect lerp_rect(const Rect& a, const Rect& b, double e);

// Where a top-level item is drawn at `now`: on its way along a running move
// transition, else at `target`.
Rect animated_rect(const LayoutState& st, uint64_t node, const Rect& target, double now);

// Where a top-level item is drawn while a scan runs: growing from where it was
// drawn at the last relayout, or from its centre when it is new; always within
// `target`, so that items never overlap while they grow.
Rect grow_rect(const LayoutState& st, uint64_t node, const Rect& target, double now);

// Drops finished move transitions; true while any is still running, so the
// view knows to ask for another frame.
bool prune_move_transitions(LayoutState& st, double now);

}  // namespace vellora
