#pragma once

// The Duplicates switch of the lists view: finds, on demand and on a thread
// of its own, the files and folders stored more than once below the shown
// folder, then lists their groups by wasted bytes, each opened to its
// copies; only the lines in view are drawn, whatever a group's size.

#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kDuplicateGroupHeight = 56;
inline constexpr float kDuplicateCopyHeight = 40;

std::optional<ContentAction> draw_duplicates(AppState& app, Tab& tab, const Rect& area,
                                             Instant now);

}  // namespace vellora
