#pragma once

// Finding entries by name over the shown tab (Ctrl+F): a field at the top of
// the results area; while it holds text, the matches below the shown folder
// replace the view, largest first, the search spread over frames.

#include <chrono>
#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kFindBarHeight = 40;
// Entries examined per slice (well under a millisecond), and the time a
// frame spends on slices.
inline constexpr size_t kFindStep = 4096;
inline constexpr auto kFindFrameBudget = std::chrono::milliseconds(8);

void open_find(Tab& tab, bool& frame_requested);

struct FindOutcome {
    std::optional<ContentAction> action;
    bool covers = false;  // the results fill the area: no view below
    Rect rest;            // where the view goes otherwise
};

// Draws the field (and the results while it holds text) when the tab's find
// is open; otherwise leaves the whole area to the view.
FindOutcome draw_find(AppState& app, Tab& tab, const Rect& area, Instant now);

// Runs the search one step further, starting it again when the text, the
// folder, the size mode, the filters or the tree changed (while a scan
// runs, at most once a second). True while it has more to do.
bool advance_find(Tab& tab, Instant now);

}  // namespace vellora
