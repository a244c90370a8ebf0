#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "tree/scan_tree.h"

namespace vellora {

// What a basket holds, and what removing it would free.
struct BasketTotals {
    size_t count = 0;       // items chosen
    uint64_t size = 0;      // apparent size, each byte once
    uint64_t disk_size = 0; // on disk, each byte once
    // On disk, what removing every item really frees: a file with several
    // links frees its space only when every one of its links goes with it.
    uint64_t frees = 0;
};

// The entries a user chose to remove together, in the order chosen. An item
// inside another item counts once, with the outer one.
class Basket {
  public:
    // False when it was there already.
    bool add(NodeIndex node);
    bool remove(NodeIndex node);
    bool contains(NodeIndex node) const;
    void clear() {
        items_.clear();
        index_.clear();
    }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    const std::vector<NodeIndex>& items() const { return items_; }

    // Drops the items no longer in the tree (removed since they were chosen).
    void prune(const ScanTree& tree);
    // The items not inside another item, in the order chosen.
    std::vector<NodeIndex> outermost(const ScanTree& tree) const;
    BasketTotals totals(const ScanTree& tree) const;

  private:
    std::vector<NodeIndex> items_;
    // The same items for lookups: every view asks for each item it draws.
    std::unordered_set<NodeIndex> index_;
};

}  // namespace vellora
