#pragma once

// Identity of a set of node indices, used to tell whether a recorded
// arrangement was made for the same children.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vellora {

// SipHash-1-3 with both keys zero.
uint64_t siphash13(std::span<const uint8_t> data);

// Hash of the count followed by the indices, each as 8 little-endian bytes.
// `sorted_nodes` must be sorted ascending so that equal sets hash equally.
uint64_t node_set_fingerprint(std::span<const uint64_t> sorted_nodes);

}  // namespace vellora
