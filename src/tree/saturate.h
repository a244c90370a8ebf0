#pragma once
// Sums and differences of sizes that stop at the ends of the range: an
// imported tree may hold sizes near 2^64, and a total never wraps.
#include <cstdint>
#include <limits>

namespace vellora {

inline uint64_t sat_add(uint64_t v, uint64_t d) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    return d > kMax - v ? kMax : v + d;
}

inline uint64_t sat_sub(uint64_t v, uint64_t d) {
    return d > v ? 0 : v - d;
}

}  // namespace vellora
