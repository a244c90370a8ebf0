#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "gui/drawing/colour.h"
#include "gui/drawing/icons.h"

namespace vellora {

class IconStore;
class TextureFactory;

// The toolkit's glyphs stop at U+FFFF, so the few characters beyond it that
// translated texts use (📁, 📄) are drawn as the matching icon instead.
std::optional<Icon> icon_for_codepoint(uint32_t codepoint);

// One piece of laid-out text: a run of glyphs or an inline icon.
struct RichPiece {
    ImVec2 offset;          // from the text origin
    std::string_view text;  // empty for an icon
    std::optional<Icon> icon;
};

struct RichLayout {
    std::vector<RichPiece> pieces;
    ImVec2 size;
};

// Lays out UTF-8 text at `size` pixels, wrapping at spaces to `wrap_width`
// (0: only at line breaks). Inline icons are one square of the font size.
RichLayout layout_rich_text(ImFont* font, float size, std::string_view text, float wrap_width);

ImVec2 rich_text_size(ImFont* font, float size, std::string_view text, float wrap_width = 0);

// Draws text laid out as above; icons take the text's colour and opacity.
void draw_rich_text(ImDrawList* draw, ImFont* font, float size, ImVec2 pos, Colour colour,
                    std::string_view text, float wrap_width, IconStore& icons,
                    TextureFactory& textures);

// The same as an item of the current window at its cursor (tooltips, rows),
// taking the room the text needs.
void rich_text_item(ImFont* font, float size, Colour colour, std::string_view text,
                    float wrap_width, IconStore& icons, TextureFactory& textures);

}  // namespace vellora
