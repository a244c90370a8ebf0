/*
 * Rasterises icon SVGs in a chosen colour and caches the textures by icon, size, colour and
 * display scale. recoloured_icon_svg replaces "currentColor" with a concrete hex colour.
 * IconStore::get rasterises at physical pixels and remembers only successes. icon_image supplies
 * the framebuffer scale, and draw_icon draws the result into a square of the given size.
 */
#include "gui/drawing/icon_store.h"

#include <cmath>

#include <fmt/format.h>

namespace vellora {
namespace {

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// matched again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string recoloured_icon_svg(uint8_t id, Colour colour) {
    std::string svg(icon_svg(id));
    // Lower-case #rrggbb; the colour's alpha plays no part in the SVG.
    const std::string hex = fmt::format("#{:02x}{:02x}{:02x}", colour.r, colour.g, colour.b);
    replace_all(svg, "stroke=\"currentColor\"", fmt::format("stroke=\"{}\"", hex));
    replace_all(svg, "fill=\"currentColor\"", fmt::format("fill=\"{}\"", hex));
    return svg;
}

std::optional<ImTextureID> IconStore::get(TextureFactory& textures, uint8_t id, int size,
                                          Colour colour, float pixels_per_point) {
    // The scale is kept in whole hundredths, truncated: 1.5 becomes 150, and scales closer
    // together than 0.01 can share an entry.
    const Key key{id, size, colour.packed(), static_cast<uint32_t>(100.0f * pixels_per_point)};
    if (const auto it = entries_.find(key); it != entries_.end()) return it->second;
    if (size <= 0) return std::nullopt;
    // Example: 16 points at scale 1.5 give 24 pixels; ceil rounds any fraction up.
    const auto pixels = static_cast<uint32_t>(std::ceil(pixels_per_point * size));
    const auto image = rasterise_svg(recoloured_icon_svg(id, colour), pixels);
    // Failures are not cached, so the same icon is rasterised again on the next call.
    if (!image) return std::nullopt;
    const ImTextureID texture = textures.create(*image);
    entries_.emplace(key, texture);
    return texture;
}

void IconStore::clear(TextureFactory& textures) {
    for (const auto& [key, texture] : entries_) textures.destroy(texture);
    entries_.clear();
}

std::optional<ImTextureID> icon_image(IconStore& store, TextureFactory& textures, Icon id, int size,
                                      Colour colour) {
    const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
    // A zero or negative framebuffer scale is treated as 1.
    return store.get(textures, static_cast<uint8_t>(id), size, colour, scale > 0 ? scale : 1.0f);
}

void draw_icon(ImDrawList* draw, IconStore& store, TextureFactory& textures, Icon id, ImVec2 min,
               float size, Colour colour) {
    // The size is rounded only for the lookup; the image is drawn at the exact size, so 15.6 uses
    // the 16 entry drawn 15.6 wide.
    if (const auto texture =
            icon_image(store, textures, id, static_cast<int>(std::lround(size)), colour)) {
        draw->AddImage(*texture, min, ImVec2(min.x + size, min.y + size));
    }
}

}  // namespace vellora
