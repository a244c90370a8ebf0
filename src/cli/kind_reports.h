#pragma once

// The tab-separated reports of what kind of files a scan holds and how old
// and large they are, for scripts.

#include <cstdint>
#include <string>

#include "tree/scan_tree.h"

namespace vellora {

// One line per extension: category, extension (without its dot; empty for
// the files without one), file count and apparent bytes; largest first.
std::string types_report(const ScanTree& tree);

// "year" lines (oldest first), "future" and "undated" lines when such files
// exist, "size" lines for the power-of-two buckets from the smallest to the
// largest that holds files (the bucket's lower bound in bytes), then the
// "percentile" lines for 50, 90 and 99. Apparent sizes; years in local time
// with `now` as the present.
std::string ages_report(const ScanTree& tree, int64_t now);

// The cleanup suggestions (reclaim/reclaimable.h), largest first, one a
// line: tier (safe, review or tool), bytes freed, rule name, full path.
// The rules are the built-in ones with the user's file (a warning about it
// goes to standard error).
std::string reclaimable_report(const ScanTree& tree, const std::string& root_path);

}  // namespace vellora
