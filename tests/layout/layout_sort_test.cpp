/*
 * Checks the two sorting helpers against the standard library on random input from fixed seeds:
 * sort_largest_first must equal a stable descending sort by size, ties kept in input order, and
 * sort_node_indices must equal an ascending sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "layout/layout_sort.h"

namespace vellora {
namespace {

// Large inputs take a different path from small ones; both must match the
// standard stable sort, ties included.
TEST(LayoutSort, LargestFirstIsStableAtEverySize) {
    std::mt19937_64 rng(3);
    // Counts run from empty through 511, 512 and 5000; a spread of 3 gives many ties, the others
    // wide and full-range values.
    for (const size_t n : {0u, 1u, 7u, 511u, 512u, 5000u}) {
        for (const uint64_t spread : {uint64_t{3}, uint64_t{1} << 40, ~uint64_t{0}}) {
            std::vector<SizedNode> v;
            for (size_t i = 0; i < n; ++i) v.push_back({i, rng() % spread});
            // Puts the largest possible size near the front of every list longer than two.
            if (n > 2) v[1].size = ~uint64_t{0};
            std::vector<SizedNode> expected = v;
            std::stable_sort(
                expected.begin(), expected.end(),
                [](const SizedNode& a, const SizedNode& b) { return a.size > b.size; });
            sort_largest_first(v);
            EXPECT_EQ(v, expected) << n << " entries below " << spread;
        }
    }
}

TEST(LayoutSort, NodeIndicesAscending) {
    std::mt19937_64 rng(4);
    for (const size_t n : {5u, 3000u}) {
        std::vector<uint64_t> v;
        // Shifting by i % 50 mixes large and small magnitudes; the appended maximum tests the top
        // of the range.
        for (size_t i = 0; i < n; ++i) v.push_back(rng() >> (i % 50));
        v.push_back(~uint64_t{0});
        std::vector<uint64_t> expected = v;
        std::sort(expected.begin(), expected.end());
        sort_node_indices(v);
        EXPECT_EQ(v, expected);
    }
}

}  // namespace
}  // namespace vellora
