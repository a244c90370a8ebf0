#pragma once

#include <cstdint>
#include <limits>

// Arithmetic on sizes and counts that never wraps: differences between two
// scans, sums of many files, and a change's magnitude.
namespace vellora {

// now − then as a signed change, held within the range of int64_t.
constexpr int64_t size_difference(uint64_t now, uint64_t then) {
    constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
    if (now >= then) return static_cast<int64_t>(now - then < kMax ? now - then : kMax);
    return -static_cast<int64_t>(then - now < kMax ? then - now : kMax);
}

// a + b, stopping at the largest value.
constexpr uint64_t add_saturating(uint64_t a, uint64_t b) {
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

// a − b, stopping at zero.
constexpr uint64_t subtract_saturating(uint64_t a, uint64_t b) {
    return a > b ? a - b : 0;
}

// The size of a change without its sign (also for the most negative one).
constexpr uint64_t magnitude(int64_t change) {
    return change < 0 ? uint64_t{0} - static_cast<uint64_t>(change)
                      : static_cast<uint64_t>(change);
}

}  // namespace vellora
