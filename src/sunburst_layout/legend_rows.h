#pragma once

// The rows of the sunburst's legend: every named, non-empty child of the shown
// folder, largest first (equal sizes in child order). A folder may hold a
// million files while the panel shows a dozen rows, so the rows are put in
// order only as far as they are read.

#include <cstdint>
#include <vector>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"

namespace vellora {

struct LegendRow {
    NodeIndex node = 0;
    uint32_t position = 0;   // among the collected children, for equal sizes
    uint64_t size = 0;       // in the view's size mode
    float middle_angle = 0;  // where its first-ring arc sits on the full circle
    bool is_dir = false;
};

class LegendRows {
  public:
    LegendRows() = default;
    // Under a filter, rows hold what passes and folders with nothing that
    // passes are left out.
    LegendRows(const ScanTree& tree, SizeMode mode, uint64_t folder,
               const FileFilter* filter = nullptr);

    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void clear();

    // Row i in order (0 is the largest), ordering further rows when needed.
    const LegendRow& at(size_t i);
    // Its share of the folder's size, 0..1.
    double share(const LegendRow& row) const;

    // How many leading rows are in their final order.
    size_t ordered() const { return ordered_; }

  private:
    void order_first(size_t n);

    std::vector<LegendRow> rows_;
    size_t ordered_ = 0;
    uint64_t total_ = 0;
    float angle_ = 0;  // where the ordered rows end on the circle
};

}  // namespace vellora
