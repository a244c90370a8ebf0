#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "reclaim/reclaim_rules.h"
#include "tree/scan_tree.h"

namespace vellora {

// A folder that cleanup rules suggest: which rule, what proved it, the
// newest modification below it, and what removing it frees (its disk size
// less what hard links outside it keep).
struct ReclaimCandidate {
    NodeIndex node = NO_NODE;
    const ReclaimRule* rule = nullptr;
    std::string marker;  // the marker found ("package.json", "CACHEDIR.TAG") or the place
    std::optional<Timestamp> newest;
    uint64_t frees = 0;
};

// The candidates of a finished tree, largest first (ties by path). `root_path`
// is the scanned folder (the rules' paths and a CACHEDIR.TAG's signature
// are read from there; a tree not from this disk has no signatures to
// read), `home` the home folder for ~/ rules. A candidate's contents are
// not searched for more; entries that were not measured (skipped, failed)
// and candidates that free nothing are left out. Nothing is removed here.
// A `cancel` flag that turns true (another thread) ends the walk early with
// no candidates.
std::vector<ReclaimCandidate> find_reclaimable(const ScanTree& tree, const std::string& root_path,
                                               const std::vector<ReclaimRule>& rules,
                                               const std::string& home,
                                               const std::atomic<bool>* cancel = nullptr);

}  // namespace vellora
