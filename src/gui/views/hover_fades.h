#pragma once

// How the item under the pointer fades in and out: each view keeps the fades
// of its own items. Times are seconds on the layout clock.

#include <cstdint>
#include <unordered_map>

namespace vellora {

inline constexpr double kHoverColourFade = 0.5;
inline constexpr double kHoverGlowFade = 0.2;

// Seconds from `from` to `to`; zero when the clock reads earlier.
inline double elapsed(double from, double to) {
    return to > from ? to - from : 0;
}

struct HoverFade {
    double changed_at = 0;
    bool hovered = false;
};
using HoverFades = std::unordered_map<uint64_t, HoverFade>;

struct HoverProgress {
    float colour = 0;  // drives the fill
    float glow = 0;    // drives the pop-out and the shadow
};

// How far a node's hover animation has come, read as `hovered` asks.
HoverProgress hover_progress(const HoverFades& fades, uint64_t node, bool hovered, double now);
// Records that a node became hovered or stopped being hovered.
void set_hover(HoverFades& fades, uint64_t node, bool hovered, double now);
// True while some fade started less than kHoverColourFade ago; drops fades of
// unhovered nodes that ended long ago.
bool prune_hover_fades(HoverFades& fades, double now);

}  // namespace vellora
