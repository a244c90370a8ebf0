#pragma once

// The legend panel of the sunburst: one row per child of the shown folder
// with its colour and share, scrolled with the wheel, moved by its header and
// resized by its edges. The size is the user's setting.

#include <cstdint>
#include <optional>

#include "gui/shell/app_state.h"
#include "layout/layout_types.h"

namespace vellora {

inline constexpr float kLegendHeader = 32;
inline constexpr float kLegendRowPitch = 26;
inline constexpr float kLegendGrip = 6;  // edge band that resizes

struct LegendResult {
    bool pointer_over = false;             // the rings below ignore the pointer
    std::optional<uint64_t> open_folder;   // a folder row was clicked
    std::optional<ContextTarget> context;  // a secondary click on a row
    std::optional<uint64_t> hovered_node;  // the node of the row under the pointer
};

// Draws the panel into `draw` over the rings of `area` and handles the pointer
// on it (`pointer_in`: the pointer may act on the view this frame). A resize
// ends by writing the new size into the settings and saving them. A panel
// taller than the room below its top is cut at the area's bottom, and its
// rows scroll within what shows. A hovered row's tooltip stands beside the
// panel, never over the rows below it.
LegendResult draw_legend(AppState& app, Tab& tab, const Rect& area, bool pointer_in);

}  // namespace vellora
