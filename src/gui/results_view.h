#pragma once

#include <optional>

#include "gui/actions.h"
#include "gui/app_state.h"

namespace vellora {

// The visualisation area of the results view, filling [min, max). Until the
// treemap exists it lists the shown folder's totals and its largest entries.
std::optional<ContentAction> draw_results_body(AppState& app, Tab& tab, ImVec2 min, ImVec2 max);

}  // namespace vellora
