#pragma once

// A tab's comparison with an earlier scan of the same folder: which scan is
// the baseline, loading it in the background, and building the comparison
// the views colour by.

#include <string>

#include "gui/shell/app_state.h"

namespace vellora {

// The tab now shows the scan saved as `entry_id` (just saved, reopened or
// imported): the default baseline, the scan of the same folder saved just
// before it, starts loading. A folder's first scan has none.
void show_saved_scan(AppState& app, Tab& tab, const std::string& entry_id);

// Makes the saved scan `entry_id` the tab's baseline (the picker's choice);
// the one shown until it has loaded stays.
void choose_baseline(AppState& app, Tab& tab, const std::string& entry_id);

// Takes a finished load of the tab's baseline: builds the comparison, or
// shows why the scan could not be read. A result for an earlier request or
// an earlier tree was dropped with it and never arrives here.
void poll_baseline(AppState& app, Tab& tab, Instant now);

// The tab's tree lost or renamed a node: its comparison is built again, as
// the match by path has changed.
void rebuild_comparison(Tab& tab);

// The "Changes" toggle.
void toggle_changes(Tab& tab);

// Whether the shown scan has a baseline to show changes against.
bool has_baseline(const Tab& tab);

// The date of a scan for the toggle and the picker, in the interface
// language's order with its time of day ("12/12/2026 09:05").
std::string baseline_date(Timestamp t);

}  // namespace vellora
