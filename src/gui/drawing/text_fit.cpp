/*
 * Shortens UTF-8 text to a given number of characters, cutting only at character boundaries and
 * marking each cut with a one-character ellipsis. File names get their extension kept and the
 * middle of the stem replaced. Where there is no dot or too little room, they fall back to a plain
 * end cut.
 */
#include "gui/drawing/text_fit.h"

#include <fmt/format.h>

#include "tree/utf8.h"

namespace vellora {
namespace {

constexpr std::string_view kEllipsis = "…";

// Byte offset just past the first `chars` characters of valid UTF-8 text.
size_t byte_offset(std::string_view text, size_t chars) {
    size_t i = 0;
    while (i < text.size() && chars > 0) {
        // The lead byte is passed first, then its continuation bytes, so the offset never lands
        // inside a character. Asking for more characters than there are gives text.size().
        ++i;
        while (i < text.size() && is_utf8_continuation(text[i])) ++i;
        --chars;
    }
    return i;
}

std::string_view first_chars(std::string_view text, size_t chars) {
    return text.substr(0, byte_offset(text, chars));
}

std::string_view last_chars(std::string_view text, size_t chars) {
    const size_t total = utf8_length(text);
    // Asking for at least the whole length returns the text unchanged.
    if (chars >= total) return text;
    return text.substr(byte_offset(text, total - chars));
}

}  // namespace

std::string truncate_end(std::string_view text, size_t n) {
    // With n of 3 or less the result is empty, even for text that would fit.
    if (n <= 3) return {};
    if (utf8_length(text) <= n) return std::string(text);
    // n-1 characters plus the ellipsis make exactly n, e.g. "abcdefgh" at 5 gives "abcd…".
    std::string out(first_chars(text, n - 1));
    out += kEllipsis;
    return out;
}

std::string truncate_keep_extension(std::string_view name, size_t n) {
    if (utf8_length(name) <= n) return std::string(name);
    // The last dot is used, so "a.tar.gz" keeps ".gz". A leading dot leaves an empty stem, which
    // falls through to truncate_end.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return truncate_end(name, n);
    const std::string_view ext = name.substr(dot);
    const std::string_view stem = name.substr(0, dot);
    const size_t k = utf8_length(ext);
    // e is the room left for the stem after the extension and the ellipsis, clamped to 0 instead
    // of wrapping. For "verylongfilename.txt" at 12: k=4, e=7, h=3, giving "ver" + "…" + "name" +
    // ".txt".
    const size_t e = n < k + 1 ? 0 : n - k - 1;
    if (e > 1 && utf8_length(stem) > 1) {
        const size_t h = e / 2;
        std::string out(first_chars(stem, h));
        out += kEllipsis;
        out += last_chars(stem, e - h);
        out += ext;
        return out;
    }
    return truncate_end(name, n);
}

}  // namespace vellora
