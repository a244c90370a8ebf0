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

// What the centre disc of radius `r0` holds, stacked top to bottom without
// overlapping and centred on the disc: the back arrow (its height, 0 for
// none), the folder's name (11 px), its size (10 px) and the hint (9 px),
// 4 px apart; lines that do not fit are left out.
inline constexpr float kCentreGap = 4;
inline constexpr float kCentreNameSize = 11;
inline constexpr float kCentreSizeSize = 10;
inline constexpr float kCentreHintSize = 9;
struct CentreStack {
    float arrow = 0;
    bool name = false;
    bool size = false;
    bool hint = false;
    float height = 0;
};
CentreStack centre_stack(float r0, bool can_go_back, bool has_folder);

}  // namespace vellora
