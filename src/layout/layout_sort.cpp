/*
 * Orders layout entries with std::stable_sort or std::sort below 512 entries and with radix_sort
 * from 512 up.
 */
#include "layout/layout_sort.h"

namespace vellora {

namespace {

constexpr size_t kRadixMinimum = 512;

}  // namespace

void sort_largest_first(std::vector<SizedNode>& entries) {
    if (entries.size() < kRadixMinimum) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SizedNode& a, const SizedNode& b) { return a.size > b.size; });
        return;
    }
    // Complementing the size turns the ascending radix sort into largest first, and the sort's
    // stability keeps equal sizes in order.
    radix_sort(entries, [](const SizedNode& e) { return ~e.size; });
}

void sort_node_indices(std::vector<uint64_t>& nodes) {
    if (nodes.size() < kRadixMinimum) {
        std::sort(nodes.begin(), nodes.end());
        return;
    }
    radix_sort(nodes, [](uint64_t n) { return n; });
}

}  // namespace vellora
