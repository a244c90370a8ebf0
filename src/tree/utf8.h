#pragma once

#include <string>
#include <string_view>

namespace vellora {

// Converts bytes to UTF-8, replacing every invalid sequence with U+FFFD the way
// lossy decoders usually do (one replacement per maximal invalid subpart).
std::string lossy_utf8(std::string_view bytes);

// True when the bytes are already valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Number of Unicode characters in valid UTF-8 text.
size_t utf8_length(std::string_view text);

}  // namespace vellora
