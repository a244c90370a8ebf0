#pragma once

// The tab-separated report of content stored more than once, for scripts.

#include <string>

#include "duplicates/duplicates.h"

namespace vellora {

// One line per copy: group number (from 1, most wasted bytes first), the
// copy's length (a folder's total) and its path below `shown_root` (the
// scanned folder as typed), control characters escaped; folders end in "/".
// Groups that waste nothing (every copy already shares its data) are left out.
std::string duplicates_report(const ScanTree& tree, const std::string& shown_root,
                              const DuplicateResult& result);

}  // namespace vellora
