#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

// The overlay listing saved scans over the rightmost `history_width` pixels:
// a search box, the scans grouped by day, and "Clear History". Returns what
// the user asked for.
std::optional<HistoryPanelAction> draw_history_panel(AppState& app);

// Per-context state of the panel that the application state does not hold.
struct HistoryPanelView {
    // The entry row under the pointer in the last frame.
    std::optional<std::string> history_hovered;
    // The wall clock the day groups are measured from; the real one when
    // empty (tests fix it).
    std::function<Timestamp()> clock;
};

// The panel's state in the current toolkit context.
HistoryPanelView& history_panel_view();

}  // namespace vellora
