#pragma once

#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

// The visualisation area, filling [min, max): the search by name, when open,
// at its top, then the tab's view, or the notice that the filters let
// nothing through.
std::optional<ContentAction> draw_results_body(AppState& app, Tab& tab, ImVec2 min, ImVec2 max,
                                               Instant now);

}  // namespace vellora
