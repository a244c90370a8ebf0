#include "layout/layout_animation.h"

#include <algorithm>

namespace vellora {

namespace {

// A clock that reads earlier than the start counts as no time passed.
double elapsed(double since, double now) {
    return std::max(now - since, 0.0);
}

}  // namespace

Rect lerp_rect(const Rect& a, const Rect& b, double e) {
    const auto mix = [e](float x, float y) { return static_cast<float>(x + (y - x) * e); };
    return {mix(a.min_x, b.min_x), mix(a.min_y, b.min_y), mix(a.max_x, b.max_x),
            mix(a.max_y, b.max_y)};
}

Rect animated_rect(const LayoutState& st, uint64_t node, const Rect& target, double now) {
    const auto it = st.move_transitions.find(node);
    if (it == st.move_transitions.end()) return target;
    const MoveTransition& m = it->second;
    const double t = elapsed(m.started, now) / kMoveDuration;
    if (t >= 1) return target;
    return lerp_rect(m.from, m.to, ease_out_cubic(t));
}

Rect grow_rect(const LayoutState& st, uint64_t node, const Rect& target, double now) {
    if (!st.grow_started_at) return target;
    const double p = std::min(elapsed(*st.grow_started_at, now) / kGrowDuration, 1.0);
    const double e = ease_out_cubic(p);
    if (!(e < 1)) return target;
    Rect start;
    if (const auto it = st.grow_from.find(node); it != st.grow_from.end()) {
        start = it->second;
    } else {
        const float cx = (target.min_x + target.max_x) / 2;
        const float cy = (target.min_y + target.max_y) / 2;
        start = {cx, cy, cx, cy};
    }
    // Only the part within its own new place is drawn: the new places tile
    // the area, so tiles never cover one another on their way (a tile that
    // swapped sides with another would cross it), and one that grows comes
    // in from its old place or its centre as before.
    const Rect r = lerp_rect(start, target, e);
    const Rect in{std::max(r.min_x, target.min_x), std::max(r.min_y, target.min_y),
                  std::min(r.max_x, target.max_x), std::min(r.max_y, target.max_y)};
    if (in.min_x > in.max_x || in.min_y > in.max_y) {
        return Rect{target.min_x, target.min_y, target.min_x, target.min_y};
    }
    return in;
}

bool prune_move_transitions(LayoutState& st, double now) {
    std::erase_if(st.move_transitions, [now](const auto& entry) {
        return elapsed(entry.second.started, now) >= kMoveDuration;
    });
    return !st.move_transitions.empty();
}

}  // namespace vellora
