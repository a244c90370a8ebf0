/*
 * Gives the command-line reports their fixed English number forms and decides whether their
 * drawing characters can be printed as they are.
 */
#include "cli/format.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include "i18n/i18n.h"
#include "text/number_format.h"

namespace vellora {

const Translations& report_language() {
    return translations_for(Language::English);
}

std::string format_size(uint64_t bytes) {
    return format_size(bytes, report_language());
}

std::string signed_size(int64_t change) {
    return format_signed_size(change, report_language(), SignStyle::Ascii);
}

std::string group_thousands(uint64_t n) {
    return group_digits(n, " ");
}

// The first variable with a non-empty value decides alone: it is lowercased with dashes and
// underscores dropped, so "en_US.UTF-8" becomes "enus.utf8" and matches, while "C" does not.
bool output_is_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v;
        for (const char* p = value; *p; ++p)
            if (*p != '-' && *p != '_') v += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        return v.find("utf8") != std::string::npos;
    }
    return true;
}

std::string ascii_drawing(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kGlyphs[] = {
        {"═", "="}, {"─", "-"}, {"📁", "d"}, {"📄", "f"}, {"→", "->"}, {"…", "..."},
    };
    std::string out;
    out.reserve(text.size());
    // At each position the glyphs are tried in table order and the first match is replaced whole;
    // every other byte, including the bytes of other multibyte characters, is copied unchanged.
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [glyph, ascii] : kGlyphs) {
            if (text.substr(i, glyph.size()) == glyph) {
                out += ascii;
                i += glyph.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

}  // namespace vellora
