#pragma once

#include <optional>

#include "gui/actions.h"
#include "gui/app_state.h"

namespace vellora {

inline constexpr float kStatusBarHeight = 32;

// The bar under the results: the scan's state and its totals. Draws inside
// its own 32 px panel; may change the tab's view state (the size chips).
std::optional<ContentAction> draw_status_bar(AppState& app, Tab& tab);

}  // namespace vellora
