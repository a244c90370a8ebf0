#pragma once

#include <imgui.h>

#include "gui/drawing/colour.h"

namespace vellora {

// Begins a fixed, undecorated area covering [min, min + size) filled with
// `fill`, with zero inner margin. Always pair with end_panel().
void begin_panel(const char* id, ImVec2 min, ImVec2 size, Colour fill);
void end_panel();

// The same as a floating overlay that is drawn above the panels.
void begin_overlay(const char* id, ImVec2 min, ImVec2 size, Colour fill);

// A button drawn as text in `colour` that reports a click; `id` keeps it unique.
bool text_button(const char* label, Colour colour, Colour hover_fill, ImVec2 size = ImVec2(0, 0));

}  // namespace vellora
