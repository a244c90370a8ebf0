#pragma once
// The benchmarks' deterministic random numbers (xorshift64): the same seed
// gives the same synthetic tree on every machine.
#include <cstdint>

namespace vellora::bench {

struct Rng {
    uint64_t s = 0x9e3779b97f4a7c15ULL;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
};

}  // namespace vellora::bench
