/*
 * Lower-cases text for matching: ASCII is lowered byte by byte, and anything else is first made
 * valid UTF-8 and then lowered one code point at a time with GLib's Unicode tables.
 */
#include "text/case_fold.h"

#include <glib.h>

#include "tree/utf8.h"

namespace vellora {

void fold_case_into(std::string_view text, std::string& out) {
    // `text` must not view `out`, which is cleared before `text` is read.
    out.clear();
    if (is_ascii(text)) {
        out.assign(text);
        for (char& c : out) c = ascii_lower(c);
        return;
    }
    // Reused per thread, so repeated calls need no new allocation.
    thread_local std::string repaired;
    std::string_view valid = text;
    if (!is_valid_utf8(text)) {
        repaired = lossy_utf8(text);
        valid = repaired;
    }
    // g_utf8_strdown would follow the process locale; the per-character
    // tables do not.
    const char* p = valid.data();
    const char* end = p + valid.size();
    while (p < end) {
        const gunichar c = g_utf8_get_char(p);
        char buf[6];
        const gint n = g_unichar_to_utf8(g_unichar_tolower(c), buf);
        out.append(buf, static_cast<size_t>(n));
        p = g_utf8_next_char(p);
    }
}

std::string fold_case(std::string_view text) {
    std::string out;
    fold_case_into(text, out);
    return out;
}

bool contains_folded(std::string_view haystack, std::string_view needle) {
    // Folding can change byte lengths, so a match gives no offset in the original text.
    return fold_case(haystack).find(fold_case(needle)) != std::string::npos;
}

}  // namespace vellora
