#include "layout/layout_fingerprint.h"

#include <bit>
#include <vector>

// SipHash is a few dozen lines and none of the libraries the project links
// offers it, so it is written out here.

namespace vellora {

namespace {

struct SipState {
    uint64_t v0 = 0x736f6d6570736575ULL;
    uint64_t v1 = 0x646f72616e646f6dULL;
    uint64_t v2 = 0x6c7967656e657261ULL;
    uint64_t v3 = 0x7465646279746573ULL;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void absorb(uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

uint64_t load_le(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint64_t{p[i]} << (8 * i);
    return v;
}

void store_le(uint64_t v, uint8_t* p) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

uint64_t siphash13(std::span<const uint8_t> data) {
    SipState s;  // keys are zero, so the key words leave the constants as they are
    const size_t full = data.size() / 8 * 8;
    for (size_t i = 0; i < full; i += 8) s.absorb(load_le(data.data() + i, 8));
    const uint64_t last =
        (uint64_t{data.size()} << 56) | load_le(data.data() + full, data.size() - full);
    s.absorb(last);
    s.v2 ^= 0xff;
    for (int i = 0; i < 3; ++i) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

uint64_t node_set_fingerprint(std::span<const uint64_t> sorted_nodes) {
    std::vector<uint8_t> bytes((sorted_nodes.size() + 1) * 8);
    store_le(sorted_nodes.size(), bytes.data());
    for (size_t i = 0; i < sorted_nodes.size(); ++i) store_le(sorted_nodes[i], &bytes[8 * (i + 1)]);
    return siphash13(bytes);
}

}  // namespace vellora
