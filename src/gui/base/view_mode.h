#pragma once

#include <cstddef>
#include <cstdint>

namespace vellora {

// Which visualisation the results view shows.
enum class ViewMode : uint8_t { Treemap = 0, Sunburst = 1, Lists = 2 };
inline constexpr size_t kViewModeCount = 3;

}  // namespace vellora
