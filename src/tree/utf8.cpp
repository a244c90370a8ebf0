#include "tree/utf8.h"

#include <glib.h>

#include <cstdint>
#include <cstdio>

namespace vellora {
namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the bytes there
// do not start one. `bad` receives how many bytes form the maximal invalid
// subpart when the result is 0.
size_t valid_sequence(std::string_view s, size_t i, size_t& bad, bool* incomplete = nullptr) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = b(i);
    bad = 1;
    if (c < 0x80) return 1;
    size_t need;
    uint8_t lo = 0x80, hi = 0xBF;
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
        return 0;
    }
    for (size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) {
            if (incomplete) *incomplete = true;
            return 0;
        }
        const uint8_t t = b(i + k);
        const uint8_t l = (k == 1) ? lo : 0x80, h = (k == 1) ? hi : 0xBF;
        if (t < l || t > h) return 0;
        bad = k + 1;
    }
    return need + 1;
}

bool all_ascii(std::string_view s) {
    for (char ch : s)
        if (static_cast<uint8_t>(ch) >= 0x80) return false;
    return true;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    if (all_ascii(bytes)) return true;
    size_t bad;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = valid_sequence(bytes, i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

Utf8Fault find_utf8_fault(std::string_view bytes) {
    if (all_ascii(bytes)) return {};
    size_t bad;
    for (size_t i = 0; i < bytes.size();) {
        bool incomplete = false;
        const size_t n = valid_sequence(bytes, i, bad, &incomplete);
        if (n == 0) return {i, incomplete};
        i += n;
    }
    return {};
}

std::string lossy_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    size_t bad;
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = valid_sequence(bytes, i, bad);
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            i += bad;
        }
    }
    return out;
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

// The code point of the valid sequence of `len` bytes at `p`.
uint32_t decode_at(const unsigned char* p, size_t len) {
    if (len == 2) return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    if (len == 3) return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    return (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
}

// Length of the valid UTF-8 sequence at `i`, or 0.
size_t sequence_at(std::string_view text, size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    }
    if (n == 0 || i + n > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < lo || second > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (!is_utf8_continuation(text[i + k])) return 0;
    return n;
}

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
        const size_t len = c >= 0x80 ? sequence_at(text, i) : 0;
        if (len == 0) {
            out += text[i];
            continue;
        }
        const uint32_t code = decode_at(reinterpret_cast<const unsigned char*>(text.data() + i), len);
        if (code >= 0x80 && code <= 0x9F) {
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(code));
            out += buf;
        } else if (hides_or_breaks(code)) {
            std::snprintf(buf, sizeof buf, "\\u{%04x}", static_cast<unsigned>(code));
            out += buf;
        } else {
            out.append(text.substr(i, len));
        }
        i += len - 1;
    }
    return out;
}

}  // namespace vellora
