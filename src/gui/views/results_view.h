#pragma once

#include <optional>

#include "gui/shell/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

// The visualisation area of the results view, filling [min, max).
std::optional<ContentAction> draw_results_body(AppState& app, Tab& tab, ImVec2 min, ImVec2 max,
                                               Instant now);

}  // namespace vellora
