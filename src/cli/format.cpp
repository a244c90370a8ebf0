#include "cli/format.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace vellora {

std::string format_size(uint64_t bytes) {
    static const char* const kUnits[] = {"B",   "KiB", "MiB", "GiB", "TiB",
                                         "PiB", "EiB", "ZiB", "YiB"};
    double v = static_cast<double>(bytes);
    int k = 0;
    while (v >= 1024.0 && k < 8) {
        v /= 1024.0;
        ++k;
    }
    const double frac = v - std::trunc(v);
    if (std::fabs(frac) <= std::numeric_limits<double>::epsilon())
        return fmt::format("{:.0f} {}", v, kUnits[k]);
    return fmt::format("{:.2f} {}", v, kUnits[k]);
}

std::string group_thousands(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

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
