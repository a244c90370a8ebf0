#pragma once

#include <optional>

#include "gui/actions.h"
#include "gui/app_state.h"

namespace vellora {

// The overlay listing saved scans over the rightmost `history_width` pixels.
// Returns what the user asked for.
std::optional<HistoryPanelAction> draw_history_panel(AppState& app);

}  // namespace vellora
