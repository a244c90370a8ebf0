#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vellora {

// A byte count with binary units: "0 B", "1.50 KiB", "5 GiB".
std::string format_size(uint64_t bytes);

// A count with a space between groups of three digits: 1234567 → "1 234 567".
std::string group_thousands(uint64_t n);

// Text made safe for a terminal: C0 and C1 control characters and DEL are
// written as escapes ("\n", "\t", "\r", otherwise "\x1b" style), so a file
// name can neither split a report line nor send commands to the terminal.
// Expects valid UTF-8 (other bytes pass through unchanged).
std::string escape_controls(std::string_view text);

}  // namespace vellora
