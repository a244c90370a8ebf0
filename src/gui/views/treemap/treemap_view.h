#pragma once

#include <optional>

#include "gui/shell/actions.h"
#include "gui/shell/app_state.h"
#include "layout/layout_types.h"

namespace vellora {

// Draws the treemap of the tab's current folder into `area` and handles the
// pointer over it: hover, expanding in place with a single click, entering a
// folder with a double click, and the target of a secondary click. While the
// tab scans, a non-interactive map grows under a progress overlay.
std::optional<ContentAction> draw_treemap(AppState& app, Tab& tab, const Rect& area, Instant now);

}  // namespace vellora
