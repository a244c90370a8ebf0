#pragma once

#include <string>
#include <string_view>

namespace vellora {

// Converts bytes to UTF-8, replacing every invalid sequence with U+FFFD the way
// lossy decoders usually do (one replacement per maximal invalid subpart).
std::string lossy_utf8(std::string_view bytes);

// True when the bytes are already valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Where the first invalid UTF-8 sequence starts (npos when the text is valid),
// and whether the text merely ends inside a sequence.
struct Utf8Fault {
    size_t at = std::string_view::npos;
    bool incomplete = false;
};
Utf8Fault find_utf8_fault(std::string_view bytes);

// True for the bytes that continue a multi-byte UTF-8 sequence.
constexpr bool is_utf8_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Text made safe for a terminal and for reading: C0 and C1 control characters
// and DEL are written as escapes ("\n", "\t", "\r", otherwise "\x1b" style),
// and so is every format character (bidirectional overrides and isolates,
// zero-width characters, the byte order mark, tags: "\u{202e}" style), so a
// file name can neither split a report line, send commands to the terminal,
// nor show itself reversed or as another name. Expects valid UTF-8 (other
// bytes pass through unchanged).
std::string escape_controls(std::string_view text);

// Number of Unicode characters in valid UTF-8 text.
size_t utf8_length(std::string_view text);

}  // namespace vellora
