#pragma once

#include <optional>

#include <imgui.h>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

// A drive option at `min`: the ring indicator and the label, with its fades
// and tooltip. True when it was clicked while not selected.
bool drive_option(AppState& app, ImVec2 min, const char* label, bool selected, const char* id,
                  const char* description, const char* hint);

// The SSD and HDD options side by side starting at `min`.
std::optional<WelcomeAction> draw_drive_options(AppState& app, ImVec2 min);
// The hard-link setting, a toggle centred on `centre` below the button.
std::optional<WelcomeAction> draw_count_links_option(AppState& app, float centre, float top);

// The recent scans below the drop zone, at the cursor.
std::optional<WelcomeAction> draw_recent_scans(AppState& app, float width);

}  // namespace vellora
