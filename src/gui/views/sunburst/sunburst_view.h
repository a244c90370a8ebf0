#pragma once

#include <optional>

#include "gui/shell/actions.h"
#include "gui/shell/app_state.h"
#include "layout/layout_types.h"

namespace vellora {

// Draws the tab's current folder as rings into `area` with the legend panel,
// and handles the pointer: hovering highlights an arc and its subtree, a
// click on a folder arc or folder row opens it (Navigate), a click on the
// centre goes back (GoBack), and a secondary click targets the context menu.
std::optional<ContentAction> draw_sunburst(AppState& app, Tab& tab, const Rect& area, Instant now);

// Rebuilds the arcs and legend rows of the current folder for `area` when
// the shared relayout bookkeeping asks for it (at most every 500 ms while a
// scan fills the tree).
void update_sunburst(Tab& tab, const Rect& area, double now);

}  // namespace vellora
