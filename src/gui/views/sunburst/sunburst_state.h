#pragma once

// Per-tab state of the sunburst: the arcs and legend rows of the shown folder
// (rebuilt under the same bookkeeping as the treemap's layout), the arc under
// the pointer, and where the legend panel sits and how far it is scrolled.

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/views/hover_fades.h"
#include "layout/layout_types.h"
#include "sunburst_layout/legend_rows.h"
#include "sunburst_layout/sunburst_arcs.h"

namespace vellora {

// A press on the legend panel being dragged: moving the panel, or resizing it
// by the edges it was grabbed at.
struct LegendDrag {
    enum Edge : uint8_t { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    uint8_t edges = 0;  // none: the panel moves
    float press_x = 0;
    float press_y = 0;
    Rect start;  // the panel when it was grabbed
};

struct SunburstViewState {
    SunburstParams params;
    std::vector<SunburstArc> arcs;
    LegendRows legend;
    std::optional<uint64_t> built_for;  // folder the arcs and rows belong to
    std::optional<uint64_t> hovered;    // node of the arc under the pointer
    HoverFades hover_fades;
    float legend_offset_x = 0;
    float legend_offset_y = 0;
    float legend_scroll = 0;
    std::optional<LegendDrag> legend_drag;
};

}  // namespace vellora
