#include "gui/platform/font_fallback.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>

#include <vector>

namespace vellora {

void GlyphPlan::add(const FallbackFace& face, ImWchar c) {
    for (Part& part : parts) {
        if (part.face == face) {
            part.chars.insert(c);
            return;
        }
    }
    parts.push_back(Part{face, {c}, {}});
}

bool GlyphPlan::contains(ImWchar c) const {
    for (const Part& part : parts) {
        if (part.chars.contains(c)) return true;
    }
    return false;
}

size_t GlyphPlan::size() const {
    size_t n = 0;
    for (const Part& part : parts) n += part.chars.size();
    return n;
}

void GlyphPlan::finish() {
    // Runs of consecutive characters as (first, last) pairs, ended by 0;
    // `chars` is in order. Built without the toolkit's allocator, since this
    // runs beside the interface thread.
    for (Part& part : parts) {
        part.ranges.clear();
        for (const ImWchar c : part.chars) {
            if (!part.ranges.empty() && part.ranges.back() + 1 == c) {
                part.ranges.back() = c;
            } else {
                part.ranges.push_back(c);
                part.ranges.push_back(c);
            }
        }
        part.ranges.push_back(0);
    }
}

struct FontChain::Face {
    FallbackFace face;
    FcCharSet* chars = nullptr;  // owned
};

FontChain::FontChain() {
    if (FcInit() == FcFalse) return;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (pattern == nullptr) return;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Untrimmed: every face stays in the chain, also those whose characters
    // the ones before them already cover, so each character finds the face
    // that fontconfig prefers for it.
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (set == nullptr) return;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcChar8* file = nullptr;
        FcBool scalable = FcFalse;
        FcCharSet* chars = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
            continue;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        const std::string path(reinterpret_cast<const char*>(file));
        // FreeType reads TrueType and OpenType; bitmap and Type 1 faces are left out.
        const bool outline = path.ends_with(".ttf") || path.ends_with(".otf") ||
                             path.ends_with(".ttc") || path.ends_with(".otc");
        if (!outline) continue;
        faces_.push_back(Face{{path, index}, FcCharSetCopy(chars)});
    }
    FcFontSetDestroy(set);
}

FontChain::~FontChain() {
    for (Face& f : faces_) FcCharSetDestroy(f.chars);
}

const FontChain& FontChain::system() {
    static const FontChain chain;
    return chain;
}

std::optional<FallbackFace> FontChain::face_for(char32_t c) const {
    for (const Face& f : faces_) {
        if (FcCharSetHasChar(f.chars, static_cast<FcChar32>(c))) return f.face;
    }
    return std::nullopt;
}

namespace {

// Whether the text holds Hebrew or Arabic letters (U+0590–U+06FF, U+0750–U+077F).
bool has_right_to_left(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 0xD6 && c <= 0xDB) || c == 0xDD) return true;
    }
    return false;
}

// The text in the order it is seen, with Arabic letters in their joined
// forms: the toolkit draws characters left to right one by one, so a
// right-to-left name must be reordered and shaped before it is drawn.
std::string visual_order(std::string_view text) {
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiChar> logical(text.size() + 1);
    const FriBidiStrIndex n =
        fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, text.data(), length, logical.data());
    std::vector<FriBidiChar> visual(static_cast<size_t>(n) + 1);
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_log2vis(logical.data(), n, &direction, visual.data(), nullptr, nullptr,
                        nullptr) == 0) {
        return std::string(text);
    }
    // Joined Arabic letters leave zero-width marks behind; drop them.
    std::vector<FriBidiChar> shown;
    shown.reserve(static_cast<size_t>(n));
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        if (visual[static_cast<size_t>(i)] != 0xFEFF && visual[static_cast<size_t>(i)] != 0x200D)
            shown.push_back(visual[static_cast<size_t>(i)]);
    }
    std::string out(shown.size() * 4 + 1, '\0');
    const FriBidiStrIndex bytes =
        fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, shown.data(),
                                   static_cast<FriBidiStrIndex>(shown.size()), out.data());
    out.resize(static_cast<size_t>(bytes));
    return out;
}

}  // namespace

std::string_view displayable_text(std::string_view text, std::string& storage) {
    if (has_right_to_left(text)) {
        std::string shaped = visual_order(text);
        std::string wide;
        const std::string_view shown = displayable_text_ltr(shaped, wide);
        storage.assign(shown);
        return storage;
    }
    return displayable_text_ltr(text, storage);
}

std::string_view displayable_text_ltr(std::string_view text, std::string& storage) {
    size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0xF0) ++i;
    if (i == text.size()) return text;
    storage.assign(text.substr(0, i));
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0 && c <= 0xF4) {
            // A four-byte sequence: the lead byte and its continuation bytes.
            storage += kWideCharReplacement;
            ++i;
            for (int k = 0; k < 3 && i < text.size() &&
                            (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
                 ++k) {
                ++i;
            }
            continue;
        }
        storage += text[i++];
    }
    return storage;
}

}  // namespace vellora
