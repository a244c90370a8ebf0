#pragma once

// The tooltip every results view shows for the item under the pointer, and
// the writer its lines go through (emoji and flags drawn as images).

#include <cstdint>
#include <string_view>

#include "gui/drawing/colour.h"
#include "gui/shell/app_state.h"
#include "layout/layout_types.h"

namespace vellora {

inline constexpr float kTooltipTextSize = 13;

// Writes the lines of an open tooltip, wrapped at `wrap` px.
class TooltipWriter {
  public:
    TooltipWriter(AppState& app, float wrap) : app_(app), wrap_(wrap) {}
    void line(std::string_view text, Colour colour, float size = kTooltipTextSize);
    void gap();

  private:
    AppState& app_;
    float wrap_;
};

// Opens a tooltip next to the pointer at most (area width − 40) px wide;
// pair with ImGui::EndTooltip(). Gives the wrap width for its lines.
float begin_view_tooltip(const Rect& area);

// The colour of a change written out: the strong warm or cool colour of the
// palette, muted for no change.
Colour change_text_colour(const ThemePalette& palette, int64_t change);

// The tooltip of a node: its kind, name, both sizes, for a folder its counts,
// while the tab shows changes, how much it changed since the earlier scan,
// and whether it is still being scanned or failed. Nothing for a node that is
// not in the tree.
void show_node_tooltip(AppState& app, const Tab& tab, uint64_t node, const Rect& area);

}  // namespace vellora
