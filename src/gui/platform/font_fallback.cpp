#include "gui/platform/font_fallback.h"

#include <fontconfig/fontconfig.h>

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
    for (Part& part : parts) {
        ImFontGlyphRangesBuilder builder;
        for (ImWchar c : part.chars) builder.AddChar(c);
        part.ranges.clear();
        builder.BuildRanges(&part.ranges);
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

size_t FontChain::face_count() const {
    return faces_.size();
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

std::string_view displayable_text(std::string_view text, std::string& storage) {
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
