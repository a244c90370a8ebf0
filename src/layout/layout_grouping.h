#pragma once

// Which children of a folder take part in its layout, and which small files are
// merged into the "Other" group. These are the uncached computations; the
// cached entry points live with the layout state.

#include <cstdint>
#include <vector>

#include "layout/layout_types.h"

namespace vellora {

// Files of this size or more are never merged into the group.
inline constexpr uint64_t kMaxGroupThreshold = uint64_t{1} << 20;
// At most this many of a group's files are listed when the group is expanded.
inline constexpr size_t kMaxSmallFiles = 100;

// Cache key part for an area: round(area / 500), at least 1, so that small
// changes of a rectangle reuse the grouping.
uint32_t area_bucket(float area);

// Size below which a file is merged, for children totalling `total` bytes in
// `area` square pixels: a file is merged when it would get less than about 100
// square pixels, and never when it has 1 MiB or more.
uint64_t group_threshold(uint64_t total, float area);

// The children of `node` that can be shown, in stored order, with their sizes
// (an entry that could not be read with its weight, `unreadable_weight`).
// Skips indices outside the arena, removed nodes and files the filter rejects.
std::vector<SizedNode> visible_children(const LayoutSource& src, uint64_t node);

GroupedChildren compute_grouped_children(const LayoutSource& src, uint64_t node, float area);

// Every file that would be merged for `area`, in stored order (uncapped:
// what the group stands for as a whole, not what it lists).
std::vector<NodeIndex> compute_grouped_files(const LayoutSource& src, uint64_t node, float area);

// The files that would be merged for `area`, largest first, at most
// kMaxSmallFiles of them.
std::vector<SizedNode> compute_small_files(const LayoutSource& src, uint64_t node, float area);

}  // namespace vellora
