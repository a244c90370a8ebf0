#pragma once

// The earlier scan a command-line run is compared with: the most recent
// saved scan of the same folder, or an ncdu-format export.

#include <optional>
#include <string>

#include "history/manager.h"
#include "history/result.h"
#include "tree/scan_tree.h"

namespace vellora {

// The word that asks for the most recent saved scan instead of a file; a
// file of that name is given as "./last".
inline constexpr std::string_view kLastSavedScan = "last";

struct Baseline {
    ScanTree tree;
    std::string root_path;            // the folder it scanned
    std::optional<std::string> file;  // the export it was read from; none for a saved scan
    std::optional<Timestamp> time;    // when it was saved, or when the export was written
};

// The newest entry of `root_path` (compared as paths, so "/a/b/" is "/a/b"),
// by the time it was saved; null when there is none.
const HistoryEntry* latest_saved_scan(const HistoryStore& store, const std::string& root_path);

// Reads the baseline `spec` names for a scan of `root_path` (absolute):
// "last" from `store`, anything else as an export file. The error is a whole
// sentence for standard error; `shown_path` is the folder as the user typed it.
// An export is read with the scan's hard-link rule (`count_links`), so that
// the two trees are summed alike.
Result<Baseline, std::string> load_baseline(const std::string& spec, const std::string& root_path,
                                            const std::string& shown_path,
                                            const HistoryStore* store, bool count_links);

}  // namespace vellora
