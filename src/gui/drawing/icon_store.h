#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include <imgui.h>

#include "gui/drawing/colour.h"
#include "gui/drawing/icons.h"
#include "gui/base/textures.h"

namespace vellora {

// The SVG text of an icon with "currentColor" in its stroke and fill
// attributes replaced by #rrggbb of `colour` (alpha ignored).
std::string recoloured_icon_svg(uint8_t id, Colour colour);

// Rasterised icons as textures, keyed by what decides their pixels: id,
// size in points, colour and the display scale. Lives as long as the theme.
class IconStore {
  public:
    struct Key {
        uint8_t id = 0;
        int32_t size = 0;
        uint32_t colour = 0;
        uint32_t scale = 0;
        auto operator<=>(const Key&) const = default;
    };

    // The texture of an icon at `size` points, or absent when its drawing
    // cannot be rasterised. `pixels_per_point` is the display scale.
    std::optional<ImTextureID> get(TextureFactory& textures, uint8_t id, int size, Colour colour,
                                   float pixels_per_point);
    // Forgets every texture (after a theme change), freeing them.
    void clear(TextureFactory& textures);
    size_t size() const { return entries_.size(); }

  private:
    std::map<Key, ImTextureID> entries_;
};

// The icon at `size` points through the toolkit context's display scale.
std::optional<ImTextureID> icon_image(IconStore& store, TextureFactory& textures, Icon id, int size,
                                      Colour colour);

// Draws an icon into the square at `min` with side `size`; draws nothing when
// the icon is unavailable.
void draw_icon(ImDrawList* draw, IconStore& store, TextureFactory& textures, Icon id, ImVec2 min,
               float size, Colour colour);

}  // namespace vellora
