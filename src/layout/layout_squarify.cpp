#include "layout/layout_squarify.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vellora {

namespace {

constexpr double kTargetAspect = 1.5;

struct Entry {
    uint64_t node;
    double size;
};

// How far the worst member of a row of `n` entries (sum `s`) is from the target
// aspect, when the row takes its share of `area` along a side of `short_side`.
//
// With the members sorted largest first, each member's length along the short
// side falls with its position, so its aspect max(l/k, k/l) first falls and then
// rises. The largest aspect is then at one end and the smallest where l crosses
// k, found by bisection; this keeps long rows of many similar entries from
// costing a quadratic number of evaluations, with exactly the same result as
// looking at every member.
double row_badness(std::span<const Entry> row, double s, double total, double area,
                   double short_side, bool sorted) {
    const double r = (s / total) * area;
    const double k = r / short_side;
    if (!(r > 0) || !(s > 0) || !(k > 0)) return std::numeric_limits<double>::max();
    const auto length = [&](size_t i) { return (row[i].size / s) * r / k; };
    const auto aspect = [&](double l) { return std::max(l / k, k / l); };

    double a_max = 0;
    double a_min = std::numeric_limits<double>::infinity();
    if (!sorted) {
        for (size_t i = 0; i < row.size(); ++i) {
            const double a = aspect(length(i));
            a_max = std::max(a_max, a);
            a_min = std::min(a_min, a);
        }
    } else {
        a_max = std::max(aspect(length(0)), aspect(length(row.size() - 1)));
        size_t lo = 0;
        size_t hi = row.size();
        while (lo < hi) {  // first member shorter than the row is thick
            const size_t mid = lo + (hi - lo) / 2;
            const double l = length(mid);
            if (l / k < k / l) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        if (lo < row.size()) a_min = aspect(length(lo));
        if (lo > 0) a_min = std::min(a_min, aspect(length(lo - 1)));
    }
    return std::max(a_max - kTargetAspect, kTargetAspect - a_min);
}

// Number of leading entries that form the next row.
size_t choose_row(std::span<const Entry> entries, double w, double h, double total, bool sorted) {
    const double short_side = h <= w ? h : w;
    if (!(short_side > 0)) return entries.size();
    const double area = w * h;
    double s = entries[0].size;
    double before = row_badness(entries.first(1), s, total, area, short_side, sorted);
    size_t n = 1;
    while (n < entries.size()) {
        const double s_next = s + entries[n].size;
        const double after =
            row_badness(entries.first(n + 1), s_next, total, area, short_side, sorted);
        if (after > before) break;
        before = after;
        s = s_next;
        ++n;
    }
    return n;
}

bool emitted(const Entry& e, float thickness, float length, float min_side) {
    return e.node == GROUP_NODE || (thickness >= min_side && length >= min_side);
}

// Lays out one row inside its strip. Members too thin to show still take their
// space, so the remaining members do not shift.
void place_row(std::span<const Entry> row, double row_sum, const Rect& strip, bool vertical,
               float min_side, Layout& out) {
    if (!(row_sum > 0)) return;
    const float thickness = vertical ? strip.width() : strip.height();
    const double extent = vertical ? strip.height() : strip.width();
    double pos = vertical ? strip.min_y : strip.min_x;
    for (const Entry& e : row) {
        const double len = e.size / row_sum * extent;
        const auto start = static_cast<float>(pos);
        pos += len;
        const auto end = static_cast<float>(pos);
        if (!emitted(e, thickness, end - start, min_side)) continue;
        const Rect r = vertical ? Rect{strip.min_x, start, strip.max_x, end}
                                : Rect{start, strip.min_y, end, strip.max_y};
        out.push_back({r, e.node, e.size});
    }
}

Layout place(std::span<const SizedNode> input, const Rect& rect, float min_side,
             SquarifyShape* shape) {
    Layout out;
    const float w = rect.width();
    const float h = rect.height();
    if (input.empty() || !(w >= 1) || !(h >= 1)) return out;
    double total = 0;
    for (const auto& e : input) total += static_cast<double>(e.size);
    if (!(total > 0)) return out;

    const double min_area = static_cast<double>(min_side * min_side);
    const double area = static_cast<double>(w) * static_cast<double>(h);
    std::vector<Entry> kept;
    kept.reserve(input.size());
    double kept_total = 0;
    for (const auto& e : input) {
        const auto size = static_cast<double>(e.size);
        if (e.node == GROUP_NODE || (size / total) * area >= min_area) {
            kept.push_back({e.node, size});
            kept_total += size;
        }
    }
    if (!(kept_total > 0)) return out;
    out.reserve(kept.size());
    if (shape) {
        for (const auto& e : kept) shape->kept.push_back(e.node);
    }
    const bool sorted = std::is_sorted(
        kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.size > b.size; });

    std::span<const Entry> rest(kept);
    Rect r = rect;
    double remaining = kept_total;
    while (!rest.empty()) {
        const double rw = r.width();
        const double rh = r.height();
        if (rest.size() == 1) {
            if (emitted(rest[0], r.width(), r.height(), min_side)) {
                out.push_back({r, rest[0].node, rest[0].size});
            }
            if (shape) shape->rows.push_back({{rest[0].node}, rw >= rh});
            break;
        }
        const size_t n = choose_row(rest, rw, rh, remaining, sorted);
        double row_sum = 0;
        for (size_t i = 0; i < n; ++i) row_sum += rest[i].size;
        const double f = row_sum / remaining;
        const bool vertical = !(rh > rw);
        Rect strip = r;
        if (vertical) {
            const auto cut = static_cast<float>(r.min_x + f * rw);
            strip.max_x = cut;
            r.min_x = cut;
        } else {
            const auto cut = static_cast<float>(r.min_y + f * rh);
            strip.max_y = cut;
            r.min_y = cut;
        }
        place_row(rest.first(n), row_sum, strip, vertical, min_side, out);
        if (shape) {
            ArrangementRow row{{}, vertical};
            for (size_t i = 0; i < n; ++i) row.nodes.push_back(rest[i].node);
            shape->rows.push_back(std::move(row));
        }
        rest = rest.subspan(n);
        remaining -= row_sum;
    }
    return out;
}

}  // namespace

Layout squarify(std::span<const SizedNode> entries, const Rect& rect, float min_side) {
    return place(entries, rect, min_side, nullptr);
}

Layout squarify_with_shape(std::span<const SizedNode> entries, const Rect& rect, float min_side,
                           SquarifyShape& shape) {
    shape = {};
    return place(entries, rect, min_side, &shape);
}

}  // namespace vellora
