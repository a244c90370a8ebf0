#pragma once

// Painting of the sunburst: the rings with the hovered subtree pushed
// outward, the arcs' labels, and the centre disc standing for the shown
// folder.

#include <cstdint>
#include <optional>
#include <utility>

#include <imgui.h>

#include "gui/drawing/colour.h"
#include "gui/tabs/tab.h"
#include "sunburst_layout/sunburst_arcs.h"

namespace vellora {

Colour to_colour(ArcRgb rgb);

// The fill of an arc: its usual colour, or while the tab shows changes the
// colour of its change within the folder it belongs to (as in the treemap).
Colour arc_fill(const Tab& tab, const SunburstArc& arc);

// The range [first, last) of `arcs` that the hovered node's arc and its
// visible subtree occupy (arcs come depth first); empty when not drawn.
std::pair<size_t, size_t> highlighted_range(const std::vector<SunburstArc>& arcs,
                                            std::optional<uint64_t> hovered);

// Every arc and its label; `glow` (0..1) is how far the highlighted subtree
// has come out.
void draw_rings(ImDrawList* draw, const Tab& tab, const SunburstGeometry& g, float glow);

// The disc in the middle: the folder's name and size, and with somewhere to
// go back to, an arrow and the hint; lighter while the pointer is on it.
void draw_centre(ImDrawList* draw, const Tab& tab, const SunburstGeometry& g, bool hovered);

}  // namespace vellora
