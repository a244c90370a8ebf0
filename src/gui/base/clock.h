#pragma once

#include <chrono>

namespace vellora {

// Monotonic instants for durations, animations and notification lifetimes.
using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Seconds = std::chrono::duration<double>;

inline double seconds_between(Instant from, Instant to) {
    return Seconds(to - from).count();
}

// 1 − (1 − t)³ for t in 0…1: the easing of every animation.
inline float ease_out(float t) {
    const float u = 1.0f - (t < 0 ? 0 : t > 1 ? 1 : t);
    return 1.0f - u * u * u;
}

}  // namespace vellora
