#pragma once

#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "gui/drawing/icon_store.h"
#include "gui/drawing/palette.h"

namespace vellora {

// What the kit's widgets draw with: the theme's colours and the icons (none
// without a texture factory, as in tests that make no textures).
struct DrawingKit {
    const ThemePalette& palette;
    IconStore& icons;
    TextureFactory* textures = nullptr;
};

// Text width at `size` pixels in the interface font.
float text_width(float size, std::string_view text, bool bold = false);

// Draws text with its top-left corner at `pos`.
void draw_text(ImDrawList* draw, float size, ImVec2 pos, Colour colour, std::string_view text,
               bool bold = false);
// Text centred on `centre_x` with its top at `y`, on whole pixels.
void draw_text_centred(ImDrawList* draw, float size, float centre_x, float y, Colour colour,
                       std::string_view text);

// A clickable rectangle at `min` (screen coordinates) that takes no layout
// room of its own; reports hover and click.
struct HitResult {
    bool hovered = false;
    bool clicked = false;
};
HitResult hit_area(const char* id, ImVec2 min, ImVec2 size);

// A square icon button: transparent at rest, `bg_hover` (radius 6) and the
// pointing hand while hovered; the icon is centred, `text_secondary` at rest
// and `text` while hovered. `enabled` false draws it muted and inert.
bool icon_button(const DrawingKit& kit, const char* id, ImVec2 min, float side, Icon icon, float icon_size,
                 const char* tooltip = nullptr, bool enabled = true);

// Draws an icon from the application's icon store into the square at `min`;
// nothing when there are no textures or the icon cannot be drawn.
void paint_icon(const DrawingKit& kit, ImDrawList* draw, Icon icon, ImVec2 min, float size, Colour colour);

// Keeps the keyboard focus on the text field `id` about to be drawn, so that
// typing always goes to it, except while the pointer presses something else
// (a focus request then would take over that press). The focus lands in the
// next frame, which must come before the first key does: `frame_requested`
// is set while the field does not have it yet. True in that case.
bool keep_field_focused(const char* id, bool& frame_requested);

// The tooltip of the item drawn last, while it is hovered.
void item_tooltip(const char* text);

// A floating panel over the other windows at `pos`: filled `bg_raised`, a
// 1 px outline in `border`, corner radius 8, with the given inner margins and
// vertical gap between items. `flags` add to the panel's own (no title, no
// saved settings, no keyboard navigation, no focus on appearing). Pair with
// end_raised_panel(), which brings it to the front and returns its rectangle.
void begin_raised_panel(const char* name, const ThemePalette& p, ImVec2 pos, ImVec2 padding,
                        float item_gap, ImGuiWindowFlags flags);
ImRect end_raised_panel();

}  // namespace vellora
