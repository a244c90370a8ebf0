#pragma once

#include <cstdint>

namespace vellora {

// Which visualisation the results view shows.
enum class ViewMode : uint8_t { Treemap = 0, Sunburst = 1, Pyramid = 2 };

}  // namespace vellora
