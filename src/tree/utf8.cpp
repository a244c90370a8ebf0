#include "tree/utf8.h"

#include <cstdint>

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
