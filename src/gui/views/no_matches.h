#pragma once

#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

// "No files match the filters" with a button that clears them, centred in
// `area`: what a view shows when the filters let nothing of its folder through.
std::optional<ContentAction> draw_no_matches_notice(AppState& app, const Rect& area);

}  // namespace vellora
