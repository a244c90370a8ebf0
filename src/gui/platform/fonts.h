#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "gui/base/font_set.h"
#include "gui/platform/font_fallback.h"

namespace vellora {

// Adds DejaVu Sans at every size to the atlas, with the characters of `plan`
// from their faces merged into every size, and builds it with FreeType. A
// missing font file falls back to the toolkit's own font. The set shows text
// through displayable_text and asks for glyphs through want_glyphs.
FontSet build_fonts(ImFontAtlas& atlas, std::shared_ptr<const GlyphPlan> plan = nullptr);

// Notes the characters of `text` that the current context's atlas lacks, so
// that the next growth adds them. Cheap for text the atlas already covers.
// (The fonts that build_fonts makes answer ask_for_glyphs with it.)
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
