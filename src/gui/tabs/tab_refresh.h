#pragma once

#include <optional>
#include <string>

#include "gui/tabs/tab.h"
#include "settings/config.h"

namespace vellora {

// Starts scanning one folder of the tab's finished tree again in the
// background (a file's folder when `node` is a file), with the settings'
// exclude rules bound to the tab's root as for its scan. False when it
// cannot: while the tab scans or refreshes, for a tree read from an export,
// or for an entry that was not measured.
bool start_tab_refresh(Tab& tab, uint64_t node, const Config& config);

// Takes what the tab's refresh found; once it ended, splices the folder in:
// the totals above it change at once, and the shown folder, the selection,
// the views and the filters stay where they were (a folder shown or chosen
// inside it is found again by its path). Returns the folder's name then.
std::optional<std::string> poll_tab_refresh(Tab& tab, Instant now);

}  // namespace vellora
