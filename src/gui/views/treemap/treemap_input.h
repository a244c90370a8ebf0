#pragma once

// What the treemap does with the pointer: hover fades, hit tests, telling a
// single click from a double click, expanding in place and entering folders.
// Nothing here draws; times are seconds on the layout clock.

#include <cstdint>
#include <optional>

#include "gui/tabs/tab.h"
#include "gui/views/hover_fades.h"
#include "gui/views/treemap/treemap_state.h"
#include "layout/layout_nesting.h"

namespace vellora {

inline constexpr double kDoubleClickWindow = 0.25;  // seconds
inline constexpr double kZoomDuration = 0.5;

// The tree, size mode and file filter a tab's layouts read.
LayoutSource layout_source(const Tab& tab);

// Registers a primary click; true for a double click (the same node again
// within the window). A single click's action waits in `pending`.
bool register_click(TreemapViewState& st, uint64_t node, uint64_t parent, double now);
// The pending single click once the double-click window has passed (and
// clears the record), else nothing.
std::optional<TreemapItem> take_due_click(TreemapViewState& st, double now);

void toggle_expanded_folder(Tab& tab, uint64_t node);
void toggle_expanded_group(Tab& tab, uint64_t folder);
// Opens a folder (no-op for anything else) and stops any zoom.
void enter_folder(Tab& tab, uint64_t node, Instant now);
// The same, with the layout growing from `from` to `to`.
void enter_folder_zoomed(Tab& tab, uint64_t node, const Rect& from, const Rect& to, Instant now);

// The item drawn under (x, y): `layout` is laid out in folder `parent` inside
// `container`; the walk descends into opened folders and opened groups.
std::optional<PlacedItem> hit_test(const Tab& tab, const Layout& layout, uint64_t parent,
                                   const Rect& container, float x, float y);

}  // namespace vellora
