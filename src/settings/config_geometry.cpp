#include <algorithm>
#include <cmath>

#include "settings/config.h"

namespace vellora {

namespace {

// Far beyond any real screen, yet well inside the 16-bit coordinates of X11:
// sizes and positions past ±32767 make the window system fail or crash.
constexpr float kMaxExtent = 16384.0f;
constexpr float kMinWidth = 400.0f;
constexpr float kMinHeight = 300.0f;

// How much of the window must lie on a monitor for the user to see and grab it.
constexpr float kMinVisible = 48.0f;

float finite_or(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

float overlap(float a, float a_len, float b, float b_len) {
    return std::min(a + a_len, b + b_len) - std::max(a, b);
}

bool shows_enough(const WindowState& w, const MonitorArea& m) {
    return overlap(w.x, w.width, m.x, m.width) >= std::min(kMinVisible, w.width) &&
           overlap(w.y, w.height, m.y, m.height) >= std::min(kMinVisible, w.height);
}

// Squared distance from the window's centre to the monitor's rectangle.
float distance_to(const WindowState& w, const MonitorArea& m) {
    const float cx = w.x + w.width / 2;
    const float cy = w.y + w.height / 2;
    const float dx = std::max({m.x - cx, 0.0f, cx - (m.x + m.width)});
    const float dy = std::max({m.y - cy, 0.0f, cy - (m.y + m.height)});
    return dx * dx + dy * dy;
}

// `pos` moved so that a span of `len` starting there lies inside the monitor
// span, or starts at its beginning when it is longer.
float pull_inside(float pos, float len, float start, float span) {
    return std::max(start, std::min(pos, start + span - len));
}

}  // namespace

WindowState clamp_window_state(WindowState state, std::span<const MonitorArea> monitors) {
    const WindowState defaults;
    state.x = std::clamp(finite_or(state.x, defaults.x), -kMaxExtent, kMaxExtent);
    state.y = std::clamp(finite_or(state.y, defaults.y), -kMaxExtent, kMaxExtent);
    state.width = std::clamp(finite_or(state.width, defaults.width), kMinWidth, kMaxExtent);
    state.height = std::clamp(finite_or(state.height, defaults.height), kMinHeight, kMaxExtent);

    const MonitorArea* largest = nullptr;
    for (const MonitorArea& m : monitors) {
        if (!(m.width > 0 && m.height > 0)) continue;
        if (!largest || m.width * m.height > largest->width * largest->height) largest = &m;
    }
    if (!largest) return state;
    // Nothing stored yet: the default size, at most nine tenths of the first
    // monitor, centred on it, rather than a fixed place that may run off a
    // small screen.
    const WindowState as_default{defaults.x, defaults.y, defaults.width, defaults.height,
                                 state.fullscreen, state.maximized};
    if (state == as_default) {
        const MonitorArea& first = *std::find_if(monitors.begin(), monitors.end(), [](const MonitorArea& m) {
            return m.width > 0 && m.height > 0;
        });
        state.width = std::max(kMinWidth, std::min(state.width, std::floor(first.width * 0.9f)));
        state.height = std::max(kMinHeight, std::min(state.height, std::floor(first.height * 0.9f)));
        state.x = first.x + std::floor((first.width - state.width) / 2);
        state.y = first.y + std::floor((first.height - state.height) / 2);
        return state;
    }
    state.width = std::min(state.width, largest->width);
    state.height = std::min(state.height, largest->height);

    const MonitorArea* nearest = nullptr;
    for (const MonitorArea& m : monitors) {
        if (!(m.width > 0 && m.height > 0)) continue;
        if (shows_enough(state, m)) return state;
        if (!nearest || distance_to(state, m) < distance_to(state, *nearest)) nearest = &m;
    }
    state.x = pull_inside(state.x, state.width, nearest->x, nearest->width);
    state.y = pull_inside(state.y, state.height, nearest->y, nearest->height);
    return state;
}

}  // namespace vellora
