#pragma once

#include <vector>

#include <imgui.h>

namespace vellora {

// The interface font at every pixel size the interface uses, each rasterised
// at exactly that size so that no text is ever scaled and blurred.
struct FontSet {
    struct Entry {
        int pixels = 0;
        bool bold = false;
        ImFont* font = nullptr;
    };
    std::vector<Entry> entries;

    // The entry of that size and weight, else the nearest size of the weight.
    ImFont* get(float pixels, bool bold = false) const;
};

// Pixel sizes that get their own atlas entry.
inline constexpr int kFontSizes[] = {9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28};
inline constexpr int kBoldFontSizes[] = {14, 16};
inline constexpr float kDefaultFontSize = 14;

// Adds DejaVu Sans at every size to the atlas and builds it with FreeType. A
// missing font file falls back to the toolkit's own font.
FontSet build_fonts(ImFontAtlas& atlas);

// The font of the current context's FontSet (stored in its ContextStore); the
// toolkit's current font when none was stored.
ImFont* font_at(float pixels, bool bold = false);

}  // namespace vellora
