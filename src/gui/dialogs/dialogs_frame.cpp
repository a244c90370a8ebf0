#include "gui/dialogs/dialogs_frame.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <string>
#include <vector>

#include <imgui_internal.h>

#include "gui/base/ui_language.h"

namespace vellora {
namespace {

// Every window of a dialog (backdrop and body) carries this in its name, so
// that they can be found again and kept on top.
constexpr const char* kModalMarker = "##modal:";

Colour lighter(Colour c, float amount) {
    auto up = [amount](uint8_t v) {
        return static_cast<uint8_t>(std::min(255.0f, v + (255 - v) * amount));
    };
    return Colour{up(c.r), up(c.g), up(c.b), c.a};
}

Colour darker(Colour c, float amount) {
    auto down = [amount](uint8_t v) { return static_cast<uint8_t>(v * (1 - amount)); };
    return Colour{down(c.r), down(c.g), down(c.b), c.a};
}

struct ButtonLook {
    Colour text;
    Colour fill;
    bool outline = false;
};

// A filled button deepens under the pointer, which keeps its white label
// readable; the outlined one on the dark body lightens.
Colour shade(const ButtonLook& look, float amount) {
    return look.outline ? lighter(look.fill, amount) : darker(look.fill, amount);
}

ButtonLook look_of(ConfirmStyle style) {
    switch (style) {
        case ConfirmStyle::Primary:
            return {kDialogOnColour, kDialogPrimary, false};
        case ConfirmStyle::Danger:
            return {kDialogOnColour, kDialogDanger, false};
        case ConfirmStyle::Neutral:
            break;
    }
    return {kDialogText, kDialogFill, true};
}

// The full-screen dimming. It takes no room, but it takes the pointer: what
// lies under a dialog shows no hover, no tooltip and takes no click while the
// dialog is open. Focusing it never lifts it above the dialog.
void draw_backdrop(const char* id) {
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(screen);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    const std::string name = std::string(kModalMarker) + "backdrop:" + id;
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoMove);
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(0, 0), screen,
                                              Colour{0, 0, 0, kBackdropAlpha}.im(), 0);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ImGui::End();
    ImGui::PopStyleVar(3);
    ImGui::BringWindowToDisplayFront(window);
}

}  // namespace

bool escape_pressed() {
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
}

bool begin_modal(const char* id, const char* title, float max_width) {
    if (escape_pressed()) return false;
    draw_backdrop(id);

    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const ImVec2 padding = kDialogPadding;
    ImGui::SetNextWindowPos(ImVec2(screen.x / 2, screen.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(max_width + 2 * padding.x, FLT_MAX));
    // The body is dark in both themes, and so is its text, for the title and
    // the content alike (end_modal() drops the text colours). The title bar
    // shares the body's fill so the title stays readable on it.
    ImGui::PushStyleColor(ImGuiCol_Text, kDialogText.vec4());
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, kDialogSelection.vec4());
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kDialogFill.vec4());
    ImGui::PushStyleColor(ImGuiCol_TitleBg, kDialogFill.vec4());
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive, kDialogFill.vec4());
    ImGui::PushStyleColor(ImGuiCol_TitleBgCollapsed, kDialogFill.vec4());
    const std::string name = std::string(title) + kModalMarker + id;
    // The window's padding and the title bar's (its height and the title's
    // indent come from the frame padding) are taken when the window begins.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, kDialogTitlePadding);
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(4);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + max_width);
    return true;
}

void end_modal() {
    ImGui::PopTextWrapPos();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::End();
}

bool dialog_button(const char* label, ConfirmStyle style) {
    const ButtonLook look = look_of(style);
    const ImVec2 text = ImGui::CalcTextSize(label, nullptr, true);
    const float pad = ImGui::GetStyle().FramePadding.x;
    const ImVec2 size(std::max(kDialogButtonMinWidth, text.x + 2 * pad),
                      std::max(kDialogButtonMinHeight, text.y));
    ImGui::PushStyleColor(ImGuiCol_Text, look.text.vec4());
    ImGui::PushStyleColor(ImGuiCol_Button, look.fill.vec4());
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, shade(look, 0.12f).vec4());
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, shade(look, 0.2f).vec4());
    ImGui::PushStyleColor(ImGuiCol_Border, kDialogOutline.vec4());
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, look.outline ? 1.0f : 0.0f);
    const bool clicked = ImGui::Button(label, size);
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(5);
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return clicked;
}

bool cancel_button() {
    return dialog_button(tr().cancel, ConfirmStyle::Neutral);
}

void raise_modal_windows() {
    std::vector<ImGuiWindow*> dialogs;
    for (ImGuiWindow* window : GImGui->Windows) {
        if (window->Active && std::strstr(window->Name, kModalMarker) != nullptr) {
            dialogs.push_back(window);
        }
    }
    for (ImGuiWindow* window : dialogs) ImGui::BringWindowToDisplayFront(window);
}

}  // namespace vellora
