#pragma once

#include "gui/shell/app_state.h"

namespace vellora {

// The menu of file actions for the item under a secondary click: "Copy Path",
// "Reveal in …", "Rename" and "Delete". Called once per frame by the active
// results view before it handles its own pointer events. Draws the menu at
// the active tab's context target, carries out a chosen action, and closes
// the menu on a choice or a primary click outside it. Returns true when the
// menu was open at the start of the call: the view then ignores the pointer
// for this frame.
bool show_context_menu(AppState& app);

// The top-left corner of the menu opened at `pointer` in a window of size
// `screen`: the menu (`height` tall; the whole menu's by default) lies
// wholly inside the window.
ImVec2 menu_position(ImVec2 pointer, ImVec2 screen, float height = 226);

}  // namespace vellora
