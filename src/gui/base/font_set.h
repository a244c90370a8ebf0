#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace vellora {

struct GlyphPlan;  // the characters of fallback faces (the platform's fonts)

// The interface font at every pixel size the interface uses, each rasterised
// at exactly that size so that no text is ever scaled and blurred, with the
// glyphs of other scripts that names needed so far merged in. Whoever builds
// the fonts (the platform's build_fonts) stores it in the context's store;
// the drawing kit reads it from there.
struct FontSet {
    struct Entry {
        int pixels = 0;
        bool bold = false;
        ImFont* font = nullptr;
    };
    std::vector<Entry> entries;
    // The characters taken from fallback faces (shared with builds that grow it).
    std::shared_ptr<const GlyphPlan> plan;
    // How these fonts show text: put in display order with the characters no
    // font draws replaced (storage holds a changed copy), and a note of the
    // characters the atlas lacks so that it grows. Set by the builder.
    std::string_view (*displayable)(std::string_view text, std::string& storage) = nullptr;
    void (*want)(std::string_view text) = nullptr;

    // The entry of that size and weight, else the nearest size of the weight.
    ImFont* get(float pixels, bool bold = false) const;
};

// Pixel sizes that get their own atlas entry.
inline constexpr int kFontSizes[] = {9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28};
inline constexpr int kBoldFontSizes[] = {14, 16};
inline constexpr float kDefaultFontSize = 14;

// The replacement of characters beyond 16 bits, as UTF-8.
inline constexpr std::string_view kWideCharReplacement = "\xE2\x96\xAF";

// The font of the current context's FontSet; the toolkit's current font when
// none was stored.
ImFont* font_at(float pixels, bool bold = false);

// The text as the current context's fonts show it; unchanged without fonts.
std::string_view shown_text(std::string_view text, std::string& storage);

// Asks the current context's fonts for the characters of `text` they lack.
void ask_for_glyphs(std::string_view text);

}  // namespace vellora
