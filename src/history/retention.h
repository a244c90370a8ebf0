#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "history/manager.h"

namespace vellora {

// How many saved scans of one folder the history keeps. Old scans are thinned
// before the count applies: every scan of the last week stays, then the newest
// of each day up to a month back, then the newest of each week.
struct Retention {
    static constexpr uint64_t kDefaultPerFolder = 60;
    uint64_t per_folder = kDefaultPerFolder;  // at least 1
};

// The entries of `entries` (any folders, newest first) that the rule drops,
// judged at `now`. Those in `open` (shown in a tab, or a tab's comparison
// baseline) are never dropped, and do not count against the limit either.
std::vector<std::string> entries_to_prune(const std::vector<HistoryEntry>& entries,
                                          const Timestamp& now, const Retention& retention,
                                          const std::unordered_set<std::string>& open = {});

// Drops those entries of `root_path`'s scans (every folder's when it is empty)
// from the index, then their saved scan files. Returns the number dropped, or
// the error of the index write (no file is removed then).
struct PruneResult {
    uint64_t removed = 0;
    std::optional<HistoryError> error;
};
PruneResult prune_history(HistoryStore& store, const std::string& root_path, const Timestamp& now,
                          const Retention& retention,
                          const std::unordered_set<std::string>& open = {});

}  // namespace vellora
