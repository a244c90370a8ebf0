#pragma once

#include <optional>
#include <string>

#include <imgui.h>

#include "i18n/i18n.h"
#include "gui/base/textures.h"

namespace vellora {

// The flag of a language as an SVG document on a 3 × 2 field (300 × 200
// nominal pixels), with rounded corners and a faint outline. English for Auto.
std::string flag_svg(Language language);

// The cache key of a flag texture: "flag_{language}_{size}".
std::string flag_texture_name(Language language, int size);

// The flag rasterised so that its width is `size` pixels, kept for the life
// of the toolkit context; absent when it cannot be rasterised.
std::optional<ImTextureID> flag_texture(TextureFactory& textures, Language language, int size);
// Frees every flag texture of the current toolkit context.
void release_flag_textures(TextureFactory& textures);

}  // namespace vellora
