#pragma once

// The rows of the Changes list: what grew, shrank, appeared or went below
// the shown folder since the earlier scan, largest change first. Deleted
// entries are no longer on disk: their rows are struck through and take no
// click, so no navigation and no file action ever reaches them.

#include <optional>
#include <string>

#include "gui/tabs/tab_changes.h"
#include "gui/views/lists/lists_row.h"

namespace vellora {

// The base of the rows' shares: the larger of the shown folder's sizes now
// and then. Like the Folders and Files lists a row's share is of the shown
// folder; taking the larger size keeps the share of what went from a folder
// that shrank within 100 %, as in the treemap's colours.
uint64_t change_share_base(const ActiveChanges& changes, const Tab& tab);

// The full path of a row: from the tab's tree, or for a deleted entry from
// the earlier scan, which had the same root.
std::string change_row_path(const ActiveChanges& changes, const Tab& tab, const ChangeRow& row);

// The signed share of a row's change: "+12.5%", "−3.0%".
std::string signed_share(int64_t change, double share);

// Draws row `index`; a deleted row never gives an event.
std::optional<RowEvent> draw_change_row(const RowContext& cx, const ActiveChanges& changes,
                                        const ChangeRow& row, size_t index);

}  // namespace vellora
