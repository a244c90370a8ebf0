#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "gui/platform/font_fallback.h"

namespace vellora {

// The interface font at every pixel size the interface uses, each rasterised
// at exactly that size so that no text is ever scaled and blurred, with the
// glyphs of other scripts that names needed so far merged in.
struct FontSet {
    struct Entry {
        int pixels = 0;
        bool bold = false;
        ImFont* font = nullptr;
    };
    std::vector<Entry> entries;
    // The characters taken from fallback faces (shared with builds that grow it).
    std::shared_ptr<const GlyphPlan> plan;

    // The entry of that size and weight, else the nearest size of the weight.
    ImFont* get(float pixels, bool bold = false) const;
};

// Pixel sizes that get their own atlas entry.
inline constexpr int kFontSizes[] = {9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28};
inline constexpr int kBoldFontSizes[] = {14, 16};
inline constexpr float kDefaultFontSize = 14;

// Adds DejaVu Sans at every size to the atlas, with the characters of `plan`
// from their faces merged into every size, and builds it with FreeType. A
// missing font file falls back to the toolkit's own font.
FontSet build_fonts(ImFontAtlas& atlas, std::shared_ptr<const GlyphPlan> plan = nullptr);

// The font of the current context's FontSet (stored in its ContextStore); the
// toolkit's current font when none was stored.
ImFont* font_at(float pixels, bool bold = false);

// Notes the characters of `text` that the current context's atlas lacks, so
// that the next growth adds them. Cheap for text the atlas already covers.
void want_glyphs(std::string_view text);

// Grows the current context's atlas with the characters that text asked
// for: looks their faces up on a thread of its own (fontconfig is the slow
// part), then builds the new atlas and puts it in place between two frames.
// The atlas is built on the interface thread because the toolkit counts every
// allocation in the current context, which only that thread may touch.
class FontGrowth {
  public:
    // `wake` is called from the building thread when a build is ready.
    explicit FontGrowth(std::function<void()> wake);
    ~FontGrowth();
    FontGrowth(const FontGrowth&) = delete;
    FontGrowth& operator=(const FontGrowth&) = delete;

    // Between frames: puts a finished build in place (the context's atlas and
    // its FontSet) and starts a build when characters are waiting. True when
    // the atlas changed, so that its texture must be uploaded again.
    bool update();
    // Whether a lookup is running.
    bool building() const { return job_.valid(); }
    // Waits for the running lookup (benchmarks, tests).
    void wait() const;

  private:
    std::function<void()> wake_;
    // The grown plan, or none when no new character had a face.
    std::future<std::shared_ptr<GlyphPlan>> job_;
};

}  // namespace vellora
