#pragma once

// The reports of a run compared with an earlier scan: the totals then and
// now, and the largest changes below the root. Sizes are apparent sizes
// (file lengths), as in the other command-line reports; the totals show the
// size on disk too.

#include <cstdint>
#include <string>

#include "cli/baseline.h"
#include "compare/compare.h"

namespace vellora {

struct ComparedScans {
    const std::string& path;  // the scanned folder as the reports print it
    const ScanTree& now;
    const Baseline& baseline;
    const TreeComparison& cmp;
    size_t skipped = 0;
    uint64_t elapsed_ms = 0;
};

std::string compare_summary_report(const ComparedScans& s, uint64_t top);
std::string compare_top_report(const ComparedScans& s, uint64_t top);
// `error` receives the text of a failure to produce the document; the result
// is then empty.
std::string compare_json_report(const ComparedScans& s, uint64_t top, std::string& error);

}  // namespace vellora
