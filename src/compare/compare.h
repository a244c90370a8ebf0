#pragma once

// What changed between two scans of the same folder: a scan (`current`) is
// matched node by node with an earlier one (`baseline`). Toolkit-free, so it
// is tested on hand-made trees and measured without a display.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "layout/layout_types.h"
#include "tree/quantities.h"  // size_difference: totals of damaged input may reach the largest value
#include "tree/scan_tree.h"

namespace vellora {

enum class ChangeKind : uint8_t { Unchanged = 0, New = 1, Deleted = 2, Grown = 3, Shrunk = 4 };

// "unchanged", "new", "deleted", "grown" or "shrunk": the kind's key in
// machine-readable reports.
const char* change_kind_name(ChangeKind kind);

// The match of two trees. Nodes are matched by their path below the root,
// names compared byte for byte as stored (the bytes on disk of a name that is
// not valid UTF-8); the roots always match, whatever their names. A file and
// a folder of the same name do not match: the old one is deleted and the new
// one is new. Removed nodes (no name) take no part.
//
// A tree read from text (a saved scan) knows only the repaired text of a name
// that was not valid UTF-8. Such a name matches the entry of the other tree
// whose text is the same only when no other unmatched entry of either folder
// has that text; otherwise both sides stay unmatched rather than pairing two
// different files.
//
// The trees are compared as measured: a folder that could not be read or was
// skipped in one scan holds what that scan saw (often nothing), so its
// entries read as deleted or new and its change is still the difference of
// its totals.
//
// Only indices are kept, so sizes are read from the trees in whichever size
// mode is asked and changing the mode needs no new comparison. Both trees
// must outlive the comparison and stay unchanged; build it again after a
// node of either tree is removed or renamed.
class TreeComparison {
  public:
    // The baseline node that a node of the current tree matches; NO_NODE
    // when the node is new (or out of range).
    NodeIndex baseline_of(uint64_t current_node) const;
    // False for a baseline node that matches nothing: it was deleted.
    bool baseline_matched(uint64_t baseline_node) const;
    // The deleted baseline entries directly below a current folder (the
    // unmatched children of the baseline folder it matches), in baseline
    // order. Their own descendants are deleted too and are not listed here.
    std::span<const NodeIndex> deleted_under(uint64_t current_node) const;
    // Bytes held beyond the two trees, for memory measurements.
    size_t memory_bytes() const;

  private:
    friend TreeComparison compare_trees(const ScanTree& current, const ScanTree& baseline);
    std::vector<NodeIndex> baseline_of_;      // by current index
    std::vector<uint64_t> baseline_matched_;  // bit set, by baseline index
    // Deleted entries: the current folder they were below (ascending) and
    // the baseline node, side by side.
    std::vector<NodeIndex> deleted_parent_;
    std::vector<NodeIndex> deleted_node_;
};

// Keeps about four bytes per current node (and eight per deleted entry);
// while it runs, a hash table of one folder's baseline entries, never more
// than about three bytes per current node: a folder too large for that is
// matched in several passes over its entries.
TreeComparison compare_trees(const ScanTree& current, const ScanTree& baseline);

// The change of a current node in `mode`: its size now minus the size of the
// baseline node it matches (zero for a new node). A folder's change is the
// difference of its totals.
int64_t node_change(const TreeComparison& cmp, const ScanTree& current, const ScanTree& baseline,
                    uint64_t current_node, SizeMode mode);
// New, Grown, Shrunk or Unchanged for a node of the current tree.
ChangeKind node_change_kind(const TreeComparison& cmp, const ScanTree& current,
                            const ScanTree& baseline, uint64_t current_node, SizeMode mode);

// One row of a list of changes. `node` is a current node, or a baseline node
// when `kind` is Deleted.
struct ChangeRow {
    std::string name;
    uint64_t node = 0;
    ChangeKind kind = ChangeKind::Unchanged;
    bool is_dir = false;
    uint64_t size_then = 0;  // in the size mode the list was built with
    uint64_t size_now = 0;
    std::string relative_path;  // below the root, "" for the root itself
    int64_t change() const { return size_difference(size_now, size_then); }
    bool operator==(const ChangeRow&) const = default;
};

// The `limit` largest changes by absolute size among the nodes below
// `current_folder` (not the folder itself) in either tree: folders and files
// of the current tree whose change is not zero, and deleted baseline nodes
// below the baseline folder it matches. Ties keep the walk order.
std::vector<ChangeRow> build_change_list(const TreeComparison& cmp, const ScanTree& current,
                                         const ScanTree& baseline, uint64_t current_folder,
                                         SizeMode mode, size_t limit);

}  // namespace vellora
