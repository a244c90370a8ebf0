/*
 * Tracks hover fades per node. set_hover stamps a node's time only when its hover state flips.
 * hover_progress turns the time since that stamp into eased colour and glow values.
 * prune_hover_fades reports whether a fade still runs and drops long-ended unhovered entries.
 */
#include "gui/views/hover_fades.h"

#include <algorithm>

namespace vellora {
namespace {

constexpr double kFadeForget = 1.0;  // seconds after which an ended fade is dropped

float cube(float v) {
    return v * v * v;
}

}  // namespace

HoverProgress hover_progress(const HoverFades& fades, uint64_t node, bool hovered, double now) {
    const auto it = fades.find(node);
    if (it == fades.end()) return {};
    // When the stored state disagrees with the asked one, the asked fade has not started, so its
    // starting point is returned: 0 for a fade in, 1 for a fade out.
    if (it->second.hovered != hovered) return hovered ? HoverProgress{} : HoverProgress{1, 1};
    const double t = elapsed(it->second.changed_at, now);
    const float slow = static_cast<float>(std::min(t / kHoverColourFade, 1.0));
    const float fast = static_cast<float>(std::min(t / kHoverGlowFade, 1.0));
    // Ease-out cubic: at 0.25 s, slow is 0.5, so colour is 1 - 0.125 = 0.875.
    if (hovered) return {1 - cube(1 - slow), 1 - cube(1 - fast)};
    return {1 - cube(slow), 1 - cube(fast)};
}

void set_hover(HoverFades& fades, uint64_t node, bool hovered, double now) {
    const auto it = fades.find(node);
    // Without an entry, only a hover is stored; a repeated state keeps the first timestamp.
    if (it == fades.end() ? !hovered : it->second.hovered == hovered) return;
    fades[node] = HoverFade{now, hovered};
}

bool prune_hover_fades(HoverFades& fades, double now) {
    bool running = false;
    for (const auto& [node, fade] : fades) {
        if (elapsed(fade.changed_at, now) < kHoverColourFade) running = true;
    }
    std::erase_if(fades, [&](const auto& entry) {
        return !entry.second.hovered && elapsed(entry.second.changed_at, now) >= kFadeForget;
    });
    return running;
}

}  // namespace vellora
