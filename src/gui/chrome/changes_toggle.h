#pragma once

// The path bar's "Changes" toggle: on the left half it switches the views to
// colour by change; on the right half it names the baseline's date, and a
// click there opens the picker of the folder's other saved scans.

#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kChangesToggleHeight = 28;

// The toggle's width; 0 when the shown scan has no baseline (nothing drawn).
float changes_toggle_width(const Tab& tab);

// Draws the toggle with its left edge at `left`, centred on `mid`, and the
// picker below it while open. Writes ToggleChanges or ChooseBaseline.
void draw_changes_toggle(AppState& app, const Tab& tab, float left, float mid,
                         std::optional<ContentAction>& action);

}  // namespace vellora
