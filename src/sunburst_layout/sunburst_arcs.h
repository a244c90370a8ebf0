#pragma once

// Geometry of the sunburst: the current folder as a centre disc with its
// children in the first ring, their children in the next, and so on. Angles
// are radians from the positive x axis, growing clockwise on screen (y down).
// Nothing here knows about the GUI toolkit.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "layout/layout_types.h"
#include "tree/scan_tree.h"

namespace vellora {

inline constexpr float kTwoPi = 6.28318530717958647692f;

// One drawn ring segment.
struct SunburstArc {
    uint64_t parent = 0;  // folder the arc belongs to
    uint64_t node = 0;
    uint64_t depth = 0;  // 1 for children of the shown folder
    uint64_t size = 0;   // in the view's size mode
    float start_angle = 0;
    float end_angle = 0;
    float inner_radius = 0;
    float outer_radius = 0;
    bool is_dir = false;

    float span() const { return end_angle - start_angle; }
    float middle_angle() const { return (start_angle + end_angle) / 2; }
    bool operator==(const SunburstArc&) const = default;
};

struct SunburstParams {
    uint64_t max_depth = 5;   // rings
    float min_angle = 0.01f;  // narrower children are left out
    float hole = 0.15f;       // centre radius as a share of the outer radius
};

// Where the rings of an area lie.
struct SunburstGeometry {
    float cx = 0;
    float cy = 0;
    float outer_radius = 0;
    float centre_radius = 0;  // the disc standing for the shown folder
    float ring_width = 0;  // when every ring is drawn; fewer levels share the room
};

SunburstGeometry sunburst_geometry(const Rect& area, const SunburstParams& params);

// The angle a child of `size` takes of a parent's `span` (single precision, as
// every arc is measured).
inline float arc_span(uint64_t size, uint64_t parent_size, float span) {
    return static_cast<float>(size) / static_cast<float>(parent_size) * span;
}

// Appends the arcs of `nodes` (children of `parent`, whose size is
// `parent_size`) and of everything below them, depth first: each arc is
// followed by the arcs of its subtree. Children are taken largest first;
// unnamed nodes, empty ones and those narrower than the minimum angle are left
// out, and the rest of the parent's span then stays empty. Under a filter
// sizes are those of what passes (shown_size).
void build_arcs(const ScanTree& tree, SizeMode mode, const FileFilter* filter,
                const SunburstParams& params,
                std::span<const NodeIndex> nodes, uint64_t parent_size, uint64_t depth,
                float start_angle, float span, float inner_radius, float ring_width,
                uint64_t parent, std::vector<SunburstArc>& out);

// Every arc of `folder` drawn with `geometry`: empty when the rings would be
// too small (outer radius under 20 px) or the folder is empty. The levels
// shown always reach the outer radius: with fewer levels than rings, each
// ring is wider.
std::vector<SunburstArc> sunburst_arcs(const ScanTree& tree, SizeMode mode,
                                       const SunburstParams& params, uint64_t folder,
                                       const SunburstGeometry& geometry,
                                       const FileFilter* filter = nullptr);

// Index of the arc under the point (dx, dy) from the centre; the arcs drawn
// last win.
std::optional<size_t> arc_at(const std::vector<SunburstArc>& arcs, float dx, float dy);

struct ArcRgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const ArcRgb&) const = default;
};

// Files are greys that darken with depth; folders take their hue from where
// they sit on the circle and grow paler and darker with depth.
ArcRgb arc_colour(bool is_dir, uint64_t depth, float middle_angle);

}  // namespace vellora
