#pragma once

#include <imgui.h>

#include "gui/base/svg_raster.h"

namespace vellora {

// Turns pixels into textures the toolkit can draw. The window owns the OpenGL
// implementation; tests use one that only hands out ids.
class TextureFactory {
  public:
    virtual ~TextureFactory() = default;
    virtual ImTextureID create(const RgbaImage& image) = 0;
    virtual void destroy(ImTextureID texture) = 0;
};

}  // namespace vellora
