#pragma once

#include "gui/base/textures.h"

namespace vellora {

// Textures in the window's OpenGL context (which must be current).
class GlTextureFactory : public TextureFactory {
  public:
    ImTextureID create(const RgbaImage& image) override;
    void destroy(ImTextureID texture) override;
};

}  // namespace vellora
