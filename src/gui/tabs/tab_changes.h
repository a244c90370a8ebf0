#pragma once

// The comparison of a tab's scan with an earlier scan of the same folder,
// which the views colour by when the "Changes" toggle is on.

#include <memory>
#include <optional>
#include <string>

#include "compare/compare.h"
#include "tree/scan_tree.h"

namespace vellora {

// An earlier scan loaded to compare with.
struct ChangesBaseline {
    std::string entry_id;  // its history entry
    Timestamp scan_time;
    ScanTree tree;
};

struct TabChanges {
    bool enabled = false;  // the "Changes" toggle
    std::shared_ptr<const ChangesBaseline> baseline;
    // The match of the tab's tree with `baseline->tree`; built again after a
    // node of the tab's tree is removed or renamed.
    std::optional<TreeComparison> comparison;
};

// What the views need to show changes: present when the toggle is on and the
// comparison is ready.
struct ActiveChanges {
    const TreeComparison& comparison;
    const ScanTree& baseline;
    Timestamp baseline_time;
};

inline std::optional<ActiveChanges> active_changes(const TabChanges& changes) {
    if (!changes.enabled || !changes.baseline || !changes.comparison) return std::nullopt;
    return ActiveChanges{*changes.comparison, changes.baseline->tree, changes.baseline->scan_time};
}

}  // namespace vellora
