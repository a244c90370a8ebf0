/*
 * Lays out the sunburst: sunburst_geometry fixes the centre and radii from the area, and
 * sunburst_arcs calls build_arcs, which recurses depth first through the folder's subtree
 * appending one arc per kept child. sunburst_arcs then widens the rings when fewer levels are
 * drawn than there is room for. arc_at hit-tests the resulting list from its end, and arc_colour
 * picks each arc's fill.
 */
#include "sunburst_layout/sunburst_arcs.h"

#include <algorithm>
#include <cmath>

namespace vellora {
namespace {

constexpr float kMinOuterRadius = 20;

// A kept child; `size` is its shown size, used for ordering and as its children's parent size,
// while `span` may come from a larger weight when it could not be read.
struct Entry {
    NodeIndex node;
    uint64_t size;
    float span;
    bool is_dir;
};

// Clamps to 0..1 and truncates, so 0.81 gives 206, not 207.
uint8_t channel(float v) {
    return static_cast<uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f));
}

}  // namespace

SunburstGeometry sunburst_geometry(const Rect& area, const SunburstParams& params) {
    SunburstGeometry g;
    g.cx = (area.min_x + area.max_x) / 2;
    g.cy = (area.min_y + area.max_y) / 2;
    // Example: an 800×600 area gives outer radius 285, centre radius 42.75 with hole 0.15, and
    // five rings of 48.45.
    g.outer_radius = 0.95f * std::min(area.width(), area.height()) / 2;
    g.centre_radius = g.outer_radius * params.hole;
    // A max_depth of 0 still counts one ring, so the division never divides by zero.
    const auto rings = static_cast<float>(std::max<uint64_t>(params.max_depth, 1));
    g.ring_width = (g.outer_radius - g.centre_radius) / rings;
    return g;
}

void build_arcs(const ScanTree& tree, SizeMode mode, const FileFilter* filter,
                const SunburstParams& params,
                std::span<const NodeIndex> nodes, uint64_t parent_size, uint64_t depth,
                float start_angle, float span, float inner_radius, float ring_width,
                uint64_t parent, std::vector<SunburstArc>& out) {
    if (depth > params.max_depth || nodes.empty()) return;
    // Children narrower than the minimum angle never get an arc, and as the
    // rest are taken largest first they would only come after every kept one:
    // leaving them out before sorting gives the same arcs without sorting a
    // folder's thousands of tiny files.
    // Entries that could not be read keep an arc of their own, at least a
    // hundredth of the folder (the others narrow to make room).
    uint64_t extra = 0;
    for (const NodeIndex index : nodes) {
        if (!tree.contains(index)) continue;
        const NodeRef n = tree[index];
        if (!n.has_name() || !unreadable(n)) continue;
        if (!n.is_dir() && filter && !filter->passes(n)) continue;
        const uint64_t size = shown_size(n, mode, filter);
        extra += unreadable_weight(size, parent_size) - size;
    }
    // Every span is measured against this enlarged whole, so readable children narrow and all kept
    // arcs still fit inside `span`.
    const uint64_t whole = parent_size + extra;
    if (whole == 0) return;
    std::vector<Entry> entries;
    for (const NodeIndex index : nodes) {
        if (!tree.contains(index)) continue;
        const NodeRef n = tree[index];
        if (!n.has_name()) continue;
        // A link counted elsewhere is not in its folder's size: an arc of
        // its own would run past the folder's span.
        const uint64_t size = contributed_size(n, mode, filter);
        // This matches the first loop's test, which skips files the filter rejects; if the two
        // disagree, the spans no longer add up to the parent's.
        const bool failed = unreadable(n) && (n.is_dir() || !filter || filter->passes(n));
        if (size == 0 && !failed) continue;
        const uint64_t weight = failed ? unreadable_weight(size, parent_size) : size;
        const float s = arc_span(weight, whole, span);
        // The negated form also drops a NaN span.
        if (!(s >= params.min_angle)) continue;
        entries.push_back(Entry{index, size, s, n.is_dir()});
    }
    // Ordered by shown size, not weight; stable, so equal sizes keep child order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.size > b.size; });
    float a = start_angle;
    for (const Entry& e : entries) {
        out.push_back(SunburstArc{parent, e.node, depth, e.size, a, a + e.span, inner_radius,
                                  inner_radius + ring_width, e.is_dir});
        if (e.is_dir) {
            const NodeRef n = tree[e.node];
            // The child's shown size becomes the parent size below, and its own angle range is
            // split among its children.
            if (n.has_children() && e.size > 0) {
                build_arcs(tree, mode, filter, params, n.children(), e.size, depth + 1, a, e.span,
                           inner_radius + ring_width, ring_width, e.node, out);
            }
        }
        a += e.span;
    }
}

std::vector<SunburstArc> sunburst_arcs(const ScanTree& tree, SizeMode mode,
                                       const SunburstParams& params, uint64_t folder,
                                       const SunburstGeometry& geometry,
                                       const FileFilter* filter) {
    std::vector<SunburstArc> arcs;
    if (geometry.outer_radius < kMinOuterRadius || !tree.contains(folder)) return arcs;
    const NodeRef f = tree[folder];
    const uint64_t size = shown_size(f, mode, filter);
    if (!f.has_children()) return arcs;
    build_arcs(tree, mode, filter, params, f.children(), size, 1, 0, kTwoPi, geometry.centre_radius,
               geometry.ring_width, folder, arcs);
    // Fewer levels than rings: the rings there are widen to fill the area, so
    // that a folder of files alone is not a small disc in an empty square.
    uint64_t deepest = 0;
    for (const SunburstArc& a : arcs) deepest = std::max(deepest, a.depth);
    const float room = geometry.outer_radius - geometry.centre_radius;
    // Example: with ring width 48.45, room 242.25 and deepest 2, each ring becomes 121.125 wide,
    // so depth 1 spans 42.75 to 163.875.
    if (deepest > 0 && geometry.ring_width * static_cast<float>(deepest) < room) {
        const float width = room / static_cast<float>(deepest);
        for (SunburstArc& a : arcs) {
            a.inner_radius = geometry.centre_radius + width * static_cast<float>(a.depth - 1);
            a.outer_radius = a.inner_radius + width;
        }
    }
    return arcs;
}

std::optional<size_t> arc_at(const std::vector<SunburstArc>& arcs, float dx, float dy) {
    if (arcs.empty()) return std::nullopt;
    const float d = std::sqrt(dx * dx + dy * dy);
    // The first arc is always a depth-1 arc at the centre radius, so points in the centre disc hit
    // nothing.
    if (d < arcs.front().inner_radius) return std::nullopt;
    float theta = std::atan2(dy, dx);
    if (theta < 0) theta += kTwoPi;
    // Adding 2π to a tiny negative angle can round to exactly 2π, which is folded to 0.
    if (theta >= kTwoPi) theta = 0;
    for (size_t i = arcs.size(); i-- > 0;) {
        const SunburstArc& arc = arcs[i];
        if (d < arc.inner_radius || d > arc.outer_radius) continue;
        // Summed float spans can push an end past 2π; that arc's range then wraps around to the
        // start of the circle.
        const bool inside = arc.end_angle > kTwoPi
                                ? theta >= arc.start_angle || theta <= arc.end_angle - kTwoPi
                                : theta >= arc.start_angle && theta <= arc.end_angle;
        if (inside) return i;
    }
    return std::nullopt;
}

ArcRgb arc_colour(bool is_dir, uint64_t depth, float middle_angle) {
    if (!is_dir) {
        // Example: depth 1 gives (110, 110, 120); depth 5 and deeper stop at (70, 70, 80).
        const auto k = static_cast<uint8_t>(std::min<uint64_t>(10 * depth, 50));
        return ArcRgb{static_cast<uint8_t>(120 - k), static_cast<uint8_t>(120 - k),
                      static_cast<uint8_t>(130 - k)};
    }
    const float d = static_cast<float>(depth);
    // The hue in degrees is the middle angle's share of the circle; fmod keeps a negative angle's
    // sign, hence the correction.
    float h = std::fmod(middle_angle / kTwoPi * 360.0f, 360.0f);
    if (h < 0) h += 360.0f;
    const float s = 0.7f - std::min(0.08f * d, 0.3f);
    const float l = 0.55f - std::min(0.05f * d, 0.2f);
    // HSL to RGB: chroma c, the second-largest component x, and the offset m added to every
    // channel.
    const float c = (1 - std::fabs(2 * l - 1)) * s;
    const float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
    const float m = l - c / 2;
    float r = 0, g = 0, b = 0;
    // Example: depth 1 at angle 0 gives s 0.62, l 0.5, c 0.62, x 0 and m 0.19, hence (206, 48,
    // 48).
    if (h < 60) {
        r = c, g = x;
    } else if (h < 120) {
        r = x, g = c;
    } else if (h < 180) {
        g = c, b = x;
    } else if (h < 240) {
        g = x, b = c;
    } else if (h < 300) {
        r = x, b = c;
    } else {
        r = c, b = x;
    }
    return ArcRgb{channel(r + m), channel(g + m), channel(b + m)};
}

}  // namespace vellora
