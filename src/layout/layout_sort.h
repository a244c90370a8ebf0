#pragma once

// Stable ordering of layout entries. A folder of a million files can leave
// a hundred thousand entries to order on every relayout, where a byte-wise
// radix sort is several times faster than a comparison sort; small inputs
// use the standard sorts.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "layout/layout_types.h"

namespace vellora {

// Stable least-significant-digit radix sort on the 8-bit digits of key(x),
// ascending. Digits on which every key agrees (the high bytes of sizes and
// indices, in practice) cost nothing beyond the counting pass.
template <typename T, typename Key>
void radix_sort(std::vector<T>& v, Key key) {
    std::array<std::array<size_t, 256>, 8> counts{};
    for (const T& x : v) {
        const uint64_t k = key(x);
        for (int d = 0; d < 8; ++d) ++counts[d][(k >> (8 * d)) & 0xff];
    }
    std::vector<T> buffer(v.size());
    for (int d = 0; d < 8; ++d) {
        auto& c = counts[d];
        if (std::any_of(c.begin(), c.end(), [&](size_t n) { return n == v.size(); })) continue;
        size_t offset = 0;
        for (auto& n : c) {
            const size_t here = n;
            n = offset;
            offset += here;
        }
        for (const T& x : v) buffer[c[(key(x) >> (8 * d)) & 0xff]++] = x;
        v.swap(buffer);
    }
}

// Largest size first; equal sizes keep their order.
void sort_largest_first(std::vector<SizedNode>& entries);

// Ascending.
void sort_node_indices(std::vector<uint64_t>& nodes);

}  // namespace vellora
