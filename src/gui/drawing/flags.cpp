/*
 * Writes each language's flag as SVG text on a 3 × 2 field, rasterises it on demand and caches the
 * texture per language and pixel size in a map kept in the toolkit context's store. flag_body
 * chooses the drawing: equal stripes from bands, a few hand-placed rectangles, or united_states'
 * stripes, canton and grid of dots. flag_texture checks the cache before rasterising, so each name
 * is tried at most once, failures included. release_flag_textures destroys the cached textures and
 * empties the map, so later calls rasterise again.
 */
#include "gui/drawing/flags.h"

#include <map>

#include <fmt/format.h>

#include "gui/base/context_store.h"

namespace vellora {
namespace {

// Bands of equal size, top to bottom (horizontal) or left to right.
std::string bands(std::initializer_list<const char*> colours, bool horizontal) {
    std::string out;
    // Horizontal bands share the height 2 and vertical bands the width 3. For three vertical bands
    // the step is 1, giving x at 0, 1 and 2.
    const double step = (horizontal ? 2.0 : 3.0) / static_cast<double>(colours.size());
    double at = 0;
    for (const char* colour : colours) {
        if (horizontal) {
            out += fmt::format("<rect x=\"0\" y=\"{}\" width=\"3\" height=\"{}\" fill=\"{}\"/>", at,
                               step, colour);
        } else {
            out += fmt::format("<rect x=\"{}\" y=\"0\" width=\"{}\" height=\"2\" fill=\"{}\"/>", at,
                               step, colour);
        }
        at += step;
    }
    return out;
}

std::string united_states() {
    const double stripe = 2.0 / 13;
    std::string out = "<rect width=\"3\" height=\"2\" fill=\"#FFFFFF\"/>";
    // On a white field, red stripes are drawn at even i from 0 to 12: seven red stripes and six
    // white ones between them.
    for (int i = 0; i < 13; i += 2) {
        out += fmt::format("<rect x=\"0\" y=\"{}\" width=\"3\" height=\"{}\" fill=\"#B22234\"/>",
                           i * stripe, stripe);
    }
    const double canton_w = 1.2;
    // Seven stripes high: 7 × 2/13 = 14/13.
    const double canton_h = 1.076923;
    out += fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#3C3B6E\"/>", canton_w, canton_h);
    // Rows of six and five dots alternate; the short rows sit between.
    const double dx = canton_w / 12;
    const double dy = canton_h / 12;
    for (int row = 0; row < 6; ++row) {
        const bool long_row = row % 2 == 0;
        const int dots = long_row ? 6 : 5;
        for (int k = 0; k < dots; ++k) {
            const double cx = dx * (long_row ? 1 + 2 * k : 2 + 2 * k);
            const double cy = dy * (1 + 2 * row);
            out += fmt::format("<circle cx=\"{:.4f}\" cy=\"{:.4f}\" r=\"0.035\" fill=\"#FFFFFF\"/>",
                               cx, cy);
        }
    }
    return out;
}

// English, Auto and any value outside the listed cases all get the drawing from united_states.
std::string flag_body(Language language) {
    switch (language) {
        case Language::Russian:
            return bands({"#FFFFFF", "#0039A6", "#D52B1E"}, true);
        case Language::German:
            return bands({"#000000", "#DD0000", "#FFCE00"}, true);
        case Language::French:
            return bands({"#0055A4", "#FFFFFF", "#EF4135"}, false);
        case Language::Spanish:
            // A red field with a yellow band from y 0.5 to 1.5, half the height.
            return "<rect width=\"3\" height=\"2\" fill=\"#AA151B\"/>"
                   "<rect x=\"0\" y=\"0.5\" width=\"3\" height=\"1\" fill=\"#F1BF00\"/>";
        case Language::Portuguese:
            // A green band 1.2 wide, two fifths of the width, over a red field.
            return "<rect width=\"3\" height=\"2\" fill=\"#FF0000\"/>"
                   "<rect width=\"1.2\" height=\"2\" fill=\"#006600\"/>";
        case Language::Italian:
            return bands({"#009246", "#FFFFFF", "#CE2B37"}, false);
        case Language::Polish:
            return bands({"#FFFFFF", "#DC143C"}, true);
        case Language::Dutch:
            return bands({"#AE1C28", "#FFFFFF", "#21468B"}, true);
        case Language::English:
        case Language::Auto:
            break;
    }
    return united_states();
}

// Flag textures by name; a flag that could not be rasterised is remembered as
// absent so it is not tried again every frame.
struct FlagTextures {
    // nullopt marks a name whose rasterising failed.
    std::map<std::string, std::optional<ImTextureID>> by_name;
};

}  // namespace

std::string flag_svg(Language language) {
    // Each body is clipped to a rounded rectangle. The outline is inset by half its 0.03 stroke,
    // so the whole stroke stays inside the field.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"200\" "
           "viewBox=\"0 0 3 2\"><defs><clipPath id=\"c\"><rect width=\"3\" height=\"2\" "
           "rx=\"0.15\" ry=\"0.15\"/></clipPath></defs><g clip-path=\"url(#c)\">" +
           flag_body(language) +
           "</g><rect x=\"0.015\" y=\"0.015\" width=\"2.97\" height=\"1.97\" rx=\"0.15\" "
           "ry=\"0.15\" fill=\"none\" stroke=\"#000000\" stroke-opacity=\"0.1\" "
           "stroke-width=\"0.03\"/></svg>";
}

std::string flag_texture_name(Language language, int size) {
    return fmt::format("flag_{}_{}", static_cast<int>(language), size);
}

std::optional<ImTextureID> flag_texture(TextureFactory& textures, Language language, int size) {
    FlagTextures& cache = context_store().get_or_create<FlagTextures>();
    const std::string name = flag_texture_name(language, size);
    // A hit returns even a cached nullopt, so a flag that failed once is never rasterised again.
    if (const auto it = cache.by_name.find(name); it != cache.by_name.end()) return it->second;
    // A size of zero or less returns before anything is cached.
    if (size <= 0) return std::nullopt;
    std::optional<ImTextureID> texture;
    if (const auto image = rasterise_svg(flag_svg(language), static_cast<uint32_t>(size))) {
        texture = textures.create(*image);
    }
    // Stored whether or not rasterising worked.
    cache.by_name.emplace(name, texture);
    return texture;
}

void release_flag_textures(TextureFactory& textures) {
    FlagTextures& cache = context_store().get_or_create<FlagTextures>();
    for (const auto& [name, texture] : cache.by_name) {
        // Only present textures are destroyed; entries that failed hold none.
        if (texture) textures.destroy(*texture);
    }
    cache.by_name.clear();
}

}  // namespace vellora
