#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "gui/base/font_set.h"

// Glyphs for every script that the names on screen use. The atlas starts with
// the interface's own ranges (Latin, Cyrillic, punctuation); a character it
// lacks is noted when text is drawn or measured, looked up in the system's
// fonts through fontconfig (sans-serif first, then every face that covers it),
// and added to the atlas with the face that draws it. The atlas so grows only
// when new characters appear; the lookups run beside the interface thread.
namespace vellora {

// One face of a font file (a collection such as .ttc holds several).
struct FallbackFace {
    std::string file;
    int index = 0;
    bool operator==(const FallbackFace&) const = default;
};

// The characters beyond the fixed ranges that an atlas carries, grouped by
// the face that draws them.
struct GlyphPlan {
    struct Part {
        FallbackFace face;
        std::set<ImWchar> chars;
        // ImGui's ranges of `chars`, built by finish(). A std::vector: an
        // empty ImVector copies through memcpy from a null pointer.
        std::vector<ImWchar> ranges;
    };
    std::vector<Part> parts;

    void add(const FallbackFace& face, ImWchar c);
    bool contains(ImWchar c) const;
    size_t size() const;
    // Builds each part's ranges; call once all characters are in.
    void finish();
};

// The system's scalable faces in fontconfig's order of preference for
// sans-serif text, with the characters each covers. Read once per process.
class FontChain {
  public:
    static const FontChain& system();
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // The first face that covers c.
    std::optional<FallbackFace> face_for(char32_t c) const;

  private:
    FontChain();
    struct Face;
    std::vector<Face> faces_;
};

// Text as the toolkit can draw it, which places characters left to right one
// by one: Hebrew and Arabic are put in the order they are seen, Arabic
// letters in their joined forms (FriBidi). Characters wider than 16 bits
// (emoji, historic scripts) cannot enter this toolkit's atlas: they are shown
// as "▯" (U+25AF), which the atlas always has and which does not look like
// the "�" of a broken name. Text that needs none of this is returned as it
// is; otherwise the result lives in `storage`.
std::string_view displayable_text(std::string_view text, std::string& storage);
// Only the replacement of characters beyond 16 bits.
std::string_view displayable_text_ltr(std::string_view text, std::string& storage);


}  // namespace vellora
