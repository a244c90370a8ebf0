#include "gui/platform/fonts.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <imgui_freetype.h>

#include "gui/shell/context_store.h"

namespace vellora {
namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Latin with the diacritics of the nine languages, Cyrillic, punctuation
// (— … « » •), arrows, the minus sign, ⌘, geometric shapes and U+FFFD.
const ImWchar kGlyphRanges[] = {
    0x0020, 0x024F,  // Basic Latin … Latin Extended-B
    0x0400, 0x04FF,  // Cyrillic
    0x2000, 0x206F,  // General Punctuation
    0x2190, 0x21FF,  // Arrows
    0x2212, 0x2212,  // minus sign
    0x2318, 0x2318,  // place of interest sign (⌘)
    0x25A0, 0x25FF,  // Geometric Shapes
    0x2713, 0x2717,  // check and ballot marks
    0xFFFD, 0xFFFD,  // replacement character
    0,
};

ImFont* add_font(ImFontAtlas& atlas, const char* file, int pixels) {
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    return atlas.AddFontFromFileTTF(file, static_cast<float>(pixels), &config, kGlyphRanges);
}

}  // namespace

ImFont* FontSet::get(float pixels, bool bold) const {
    ImFont* best = nullptr;
    float best_distance = 0;
    for (const Entry& e : entries) {
        if (e.bold != bold) continue;
        const float distance = std::fabs(static_cast<float>(e.pixels) - pixels);
        if (best == nullptr || distance < best_distance) {
            best = e.font;
            best_distance = distance;
        }
    }
    if (best == nullptr && bold) return get(pixels, false);
    return best;
}

FontSet build_fonts(ImFontAtlas& atlas) {
    FontSet set;
    std::error_code ec;
    if (!std::filesystem::exists(kRegularFont, ec)) {
        ImFont* fallback = atlas.AddFontDefault();
        set.entries.push_back({13, false, fallback});
        atlas.Build();
        return set;
    }
    // The default font (the first one added) is the one ordinary widgets use.
    set.entries.push_back({static_cast<int>(kDefaultFontSize), false,
                           add_font(atlas, kRegularFont, static_cast<int>(kDefaultFontSize))});
    for (const int px : kFontSizes) {
        if (px == kDefaultFontSize) continue;
        set.entries.push_back({px, false, add_font(atlas, kRegularFont, px)});
    }
    const bool have_bold = std::filesystem::exists(kBoldFont, ec);
    for (const int px : kBoldFontSizes) {
        set.entries.push_back(
            {px, true, add_font(atlas, have_bold ? kBoldFont : kRegularFont, px)});
    }
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    atlas.Build();
    return set;
}

ImFont* font_at(float pixels, bool bold) {
    if (const FontSet* set = context_store().get<FontSet>()) {
        if (ImFont* font = set->get(pixels, bold)) return font;
    }
    return ImGui::GetFont();
}

}  // namespace vellora
