/*
 * Wraps the toolkit's window calls to make fixed, borderless areas at given screen rectangles.
 * begin_panel and begin_overlay both go through begin_window, which sets position, size and fill
 * before Begin. Each must be matched by end_panel, whose End closes the window the begin opened.
 */
#include "gui/drawing/panels.h"

#include <imgui_internal.h>

namespace vellora {
namespace {

// No title bar, scrollbars or resize grip, no dragging, nothing written to the settings file, no
// rising above other windows when clicked, and no keyboard or gamepad navigation into the window.
constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;

void begin_window(const char* id, ImVec2 min, ImVec2 size, Colour fill, ImGuiWindowFlags flags) {
    ImGui::SetNextWindowPos(min);
    ImGui::SetNextWindowSize(size);
    // Padding, border, rounding and background are read when the window begins, so they are pushed
    // just before Begin and popped just after it. This keeps them from reaching the widgets and
    // child windows inside. The three variables and one colour pushed must match the pop counts.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, fill.vec4());
    ImGui::Begin(id, nullptr, flags);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
}

}  // namespace

void begin_panel(const char* id, ImVec2 min, ImVec2 size, Colour fill) {
    begin_window(id, min, size, fill, kPanelFlags);
}

void end_panel() {
    ImGui::End();
}

void begin_overlay(const char* id, ImVec2 min, ImVec2 size, Colour fill) {
    // Clearing NoBringToFrontOnFocus lets a click raise the overlay, and NoFocusOnAppearing keeps
    // it from taking focus when it first shows. The call after Begin then moves it in front of
    // every panel on each frame.
    begin_window(id, min, size, fill,
                 (kPanelFlags & ~ImGuiWindowFlags_NoBringToFrontOnFocus) |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
}

// The normal fill is transparent, so only the label shows until the pointer is over the button,
// and pressed uses the same fill as hovered. The label is also the toolkit identifier, so
// identical labels in one window share state unless told apart with "##".
bool text_button(const char* label, Colour colour, Colour hover_fill, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, hover_fill.vec4());
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, hover_fill.vec4());
    const bool clicked = ImGui::Button(label, size);
    ImGui::PopStyleColor(4);
    return clicked;
}

}  // namespace vellora
