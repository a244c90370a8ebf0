#pragma once

#include <cstddef>
#include <cstdint>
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

// What the bytes at the start of a run hold: a valid UTF-8 sequence of
// `length` bytes (1 for ASCII), or, when `length` is 0, an invalid one whose
// maximal invalid subpart is `invalid` bytes long; `incomplete` when the run
// merely ends inside a sequence. Every check of the program's UTF-8 (the
// repair, the checks, the terminal escapes, the import's raw bytes) reads
// sequences through this one function.
struct Utf8Sequence {
    size_t length = 0;
    size_t invalid = 1;
    bool incomplete = false;
};
constexpr Utf8Sequence utf8_sequence_at(const unsigned char* p, size_t have) {
    Utf8Sequence out;
    if (have == 0) return out;
    const unsigned char c = p[0];
    if (c < 0x80) {
        out.length = 1;
        return out;
    }
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return out;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (k >= have) {
            out.incomplete = true;
            return out;
        }
        const unsigned char low = k == 1 ? lo : 0x80, high = k == 1 ? hi : 0xBF;
        if (p[k] < low || p[k] > high) return out;
        out.invalid = k + 1;
    }
    out.length = need + 1;
    return out;
}

inline Utf8Sequence utf8_sequence_at(std::string_view text, size_t i) {
    return utf8_sequence_at(reinterpret_cast<const unsigned char*>(text.data()) + i,
                            text.size() - i);
}

// The code point of the character at text[i], advancing i past it; an
// invalid byte is U+FFFD and advances i by one.
uint32_t next_code_point(std::string_view text, size_t& i);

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
