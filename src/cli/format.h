#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tree/utf8.h"  // escape_controls

namespace vellora {

// A byte count with binary units: "0 B", "1.50 KiB", "5 GiB".
std::string format_size(uint64_t bytes);

// A count with a space between groups of three digits: 1234567 → "1 234 567".
std::string group_thousands(uint64_t n);

}  // namespace vellora
