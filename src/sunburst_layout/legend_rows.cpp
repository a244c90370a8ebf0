/*
 * Gathers a folder's legend rows unsorted, then orders them only as far as they are read. at()
 * calls order_first whenever a read passes the ordered prefix, and order_first sorts the next
 * slice and gives each newly ordered row its middle angle, continuing from angle_.
 */
#include "sunburst_layout/legend_rows.h"

#include <algorithm>

#include "sunburst_layout/sunburst_arcs.h"

namespace vellora {
namespace {

// Largest first; equal sizes keep the children's order, which makes the
// order total, so ordering a prefix now and the rest later gives the same
// sequence as one stable sort.
bool before(const LegendRow& a, const LegendRow& b) {
    return a.size != b.size ? a.size > b.size : a.position < b.position;
}

constexpr size_t kFirstBatch = 64;

}  // namespace

LegendRows::LegendRows(const ScanTree& tree, SizeMode mode, uint64_t folder,
                       const FileFilter* filter) {
    if (!tree.contains(folder)) return;
    const NodeRef f = tree[folder];
    total_ = shown_size(f, mode, filter);
    // With a zero total no rows are collected, so share never divides by zero.
    if (total_ == 0) return;
    rows_.reserve(f.children().size());
    for (const NodeIndex index : f.children()) {
        if (!tree.contains(index)) continue;
        const NodeRef n = tree[index];
        if (!n.has_name()) continue;
        const uint64_t size = contributed_size(n, mode, filter);
        if (size == 0) continue;
        // position is the row's index at collection time, the tie-break `before` uses.
        rows_.push_back(
            LegendRow{index, static_cast<uint32_t>(rows_.size()), size, 0.0f, n.is_dir()});
    }
}

void LegendRows::clear() {
    rows_.clear();
    ordered_ = 0;
    total_ = 0;
    angle_ = 0;
}

const LegendRow& LegendRows::at(size_t i) {
    // i must be below size(). Growing to at least double the prefix, or 64 rows, keeps scrolling
    // cheap: reading row 0 orders 64 rows, row 64 then orders 128.
    if (i >= ordered_) order_first(std::max({i + 1, 2 * ordered_, kFirstBatch}));
    return rows_[i];
}

double LegendRows::share(const LegendRow& row) const {
    return total_ == 0 ? 0.0 : static_cast<double>(row.size) / static_cast<double>(total_);
}

void LegendRows::order_first(size_t n) {
    n = std::min(n, rows_.size());
    if (n <= ordered_) return;
    const auto from = rows_.begin() + static_cast<ptrdiff_t>(ordered_);
    const auto to = rows_.begin() + static_cast<ptrdiff_t>(n);
    if (n == rows_.size()) {
        std::sort(from, to, before);
    } else {
        // partial_sort draws from every unordered row, so the prefix matches what a full sort
        // would give.
        std::partial_sort(from, to, rows_.end(), before);
    }
    for (size_t i = ordered_; i < n; ++i) {
        const float span = arc_span(rows_[i].size, total_, kTwoPi);
        // Angles accumulate in order, so each arc starts where the previous row's ends.
        rows_[i].middle_angle = angle_ + span / 2;
        angle_ += span;
    }
    ordered_ = n;
}

}  // namespace vellora
