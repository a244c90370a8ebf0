#pragma once

// Which saved scans a shown scan can be compared with. Pure functions of the
// history's entries, so the choice is tested without a window.

#include <optional>
#include <string_view>
#include <vector>

#include "history/history_types.h"

namespace vellora {

// The scan saved just before `entries[of]` of the same folder: the next entry
// of that path in the store's order (newest saved first), whatever the clock
// said when each was saved. Absent for a folder's first scan.
std::optional<size_t> earlier_scan(const std::vector<HistoryEntry>& entries, size_t of);

// The index of the entry with this id, if the history still lists it.
std::optional<size_t> find_entry(const std::vector<HistoryEntry>& entries, std::string_view id);

// The default baseline of the shown scan (its own history entry): the scan of
// the same folder saved just before it. Never the shown scan itself.
std::optional<size_t> default_baseline(const std::vector<HistoryEntry>& entries,
                                       std::string_view shown_id);

// What the picker offers: every saved scan of `root_path` but the shown one,
// most recently saved first (later scans too: comparing backwards is allowed). The shown
// scan's entry may be gone from the history by now.
std::vector<size_t> baseline_choices(const std::vector<HistoryEntry>& entries,
                                     std::string_view root_path, std::string_view shown_id);

}  // namespace vellora
