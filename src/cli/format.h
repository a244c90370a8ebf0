#pragma once

#include <cstdint>
#include <string>

namespace vellora {

// A byte count with binary units: "0 B", "1.50 KiB", "5 GiB".
std::string format_size(uint64_t bytes);

}  // namespace vellora
