#pragma once

#include <cstdint>
#include <optional>

#include "filters/filters.h"
#include "layout/layout_types.h"

namespace vellora {

// What rows were built for: another folder, size mode, tree or filters makes
// them stale.
struct KindsBuiltFor {
    uint64_t folder = ~uint64_t{0};
    SizeMode mode = SizeMode::DiskSize;
    uint64_t tree_version = ~uint64_t{0};
    std::optional<FilterPattern> include;
    std::optional<FilterPattern> exclude;
    bool operator==(const KindsBuiltFor&) const = default;
};

}  // namespace vellora
