/*
 * Validates, repairs, decodes and escapes UTF-8, with every byte-level decision made by
 * utf8_sequence_at so that all of these agree on what a valid sequence is. Pure-ASCII input takes
 * a fast path in the validators, and other input is walked sequence by sequence from the start.
 * escape_controls also asks GLib for each decoded character's Unicode type to decide which
 * invisible or line-breaking characters become escapes.
 */
#include "tree/utf8.h"

#include <glib.h>

#include <cstdint>
#include <cstdio>

namespace vellora {
namespace {

// Any byte at or above 0x80 belongs to a multi-byte sequence, so text without one is valid as it
// stands.
bool all_ascii(std::string_view s) {
    for (char ch : s)
        if (static_cast<uint8_t>(ch) >= 0x80) return false;
    return true;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    if (all_ascii(bytes)) return true;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = utf8_sequence_at(bytes, i).length;
        if (n == 0) return false;
        i += n;
    }
    return true;
}

Utf8Fault find_utf8_fault(std::string_view bytes) {
    if (all_ascii(bytes)) return {};
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Sequence seq = utf8_sequence_at(bytes, i);
        // For "a\xC3" this reports offset 1 with incomplete set, because the text ends right after
        // a two-byte lead.
        if (seq.length == 0) return {i, seq.incomplete};
        i += seq.length;
    }
    return {};
}

std::string lossy_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (size_t i = 0; i < bytes.size();) {
        const Utf8Sequence seq = utf8_sequence_at(bytes, i);
        if (seq.length > 0) {
            out.append(bytes.substr(i, seq.length));
            i += seq.length;
        } else {
            out.append("\xEF\xBF\xBD");
            // This skips the whole maximal invalid subpart. For example, "\xE2\x82A" becomes one
            // U+FFFD followed by "A", not two replacements.
            i += seq.invalid;
        }
    }
    return out;
}

uint32_t next_code_point(std::string_view text, size_t& i) {
    const size_t len = utf8_sequence_at(text, i).length;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
    // An invalid byte advances by one, so a caller looping on this always makes progress.
    i += len == 0 ? 1 : len;
    switch (len) {
        case 0:
            return 0xFFFD;
        case 1:
            return p[0];
        case 2:
            // The masks strip the lead byte's length marker and each continuation's 10 prefix. For
            // C3 A9: (0x03 << 6) | 0x29 gives 0xE9.
            return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
        case 3:
            return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        default:
            return (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 |
                   (p[3] & 0x3Fu);
    }
}

size_t utf8_length(std::string_view text) {
    size_t n = 0;
    for (char ch : text)
        if (!is_utf8_continuation(ch)) ++n;
    return n;
}

}  // namespace vellora

namespace vellora {

namespace {

// Characters that change how the text around them shows without showing
// themselves, or that break a line.
bool hides_or_breaks(uint32_t c) {
    const GUnicodeType type = g_unichar_type(c);
    return type == G_UNICODE_FORMAT || type == G_UNICODE_LINE_SEPARATOR ||
           type == G_UNICODE_PARAGRAPH_SEPARATOR;
}

}  // namespace

std::string escape_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buf[16];
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\t': out += "\\t"; break;
                case '\r': out += "\\r"; break;
                default:
                    std::snprintf(buf, sizeof buf, "\\x%02x", c);
                    out += buf;
            }
            continue;
        }
        // Printable ASCII, and bytes that start no valid sequence, get length 0 and are copied one
        // byte at a time.
        const size_t len = c >= 0x80 ? utf8_sequence_at(text, i).length : 0;
        if (len == 0) {
            out += text[i];
            continue;
        }
        size_t next = i;
        const uint32_t code = next_code_point(text, next);
        // C1 controls arrive as two bytes (C2 80 to C2 9F) but are written by code point, so C2 9B
        // becomes "\x9b".
        if (code >= 0x80 && code <= 0x9F) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(code));
            out += buf;
        } else if (hides_or_breaks(code)) {
            std::snprintf(buf, sizeof buf, "\\u{%04x}", static_cast<unsigned>(code));
            out += buf;
        } else {
            out.append(text.substr(i, len));
        }
        // Skips the rest of the sequence; the loop's own increment covers its first byte.
        i += len - 1;
    }
    return out;
}

}  // namespace vellora
