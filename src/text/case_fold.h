#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Case folding for matching names and searching: one rule for the filters,
// the file categories and the history search, so that what one of them finds
// the others find too.
namespace vellora {

// True when every byte is ASCII. Eight bytes at a time: names are read once
// per file and relayout.
inline bool is_ascii(std::string_view text) {
    const char* p = text.data();
    size_t n = text.size();
    uint64_t high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; n > 0; ++p, --n) high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080ULL) == 0;
}

constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Full Unicode lower-casing of text, character by character with the Unicode
// tables alone, so the same in every process locale (a Turkish "I" folds to
// "i" under any locale). Invalid UTF-8 bytes become U+FFFD first.
std::string fold_case(std::string_view text);

// The same into `out` (overwritten), for callers that reuse one buffer.
void fold_case_into(std::string_view text, std::string& out);

// Whether `haystack` contains `needle`, both folded.
bool contains_folded(std::string_view haystack, std::string_view needle);

}  // namespace vellora
