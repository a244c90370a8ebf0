#pragma once

#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kFilterChipHeight = 28;
inline constexpr float kFilterFieldWidth = 100;

// The treemap's filter controls in the path bar, laid out leftwards from
// `right` around the line `mid`: the add button and its menu, then the
// exclude slot, then the include slot. A slot holds the chip of an active
// pattern (its "×" clears it) or the field of a pattern being typed. Writes
// at most one filter request into `action`.
// Returns the left edge of what it drew.
float draw_filter_controls(AppState& app, const Tab& tab, float right, float mid,
                          std::optional<ContentAction>& action);

}  // namespace vellora
