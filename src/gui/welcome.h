#pragma once

#include <optional>

#include "gui/actions.h"
#include "gui/app_state.h"

namespace vellora {

// The screen of an empty tab: the logo, folder selection, the drive type and
// the recent scans. Draws at the cursor of the central panel.
std::optional<WelcomeAction> draw_welcome(AppState& app);

// The logo texture, rasterised at 128 px on first use.
std::optional<ImTextureID> logo_texture(AppState& app);

}  // namespace vellora
