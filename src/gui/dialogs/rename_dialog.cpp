// The rename dialog: a name field over "Cancel" and "Rename".
#include <imgui.h>

#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include <imgui_stdlib.h>

#include "gui/dialogs/dialogs.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

constexpr float kNameFieldWidth = 280;
// The field keeps the dialog's dark look in both themes.
constexpr Colour kFieldFill = Colour::hex(0x0f172a);

// Puts the cursor after the name, with nothing selected, when the field takes
// the focus: typing then adds to the name instead of replacing all of it.
int cursor_to_end(ImGuiInputTextCallbackData* data) {
    if (*static_cast<bool*>(data->UserData)) {
        data->CursorPos = data->BufTextLen;
        data->SelectionStart = data->SelectionEnd = data->BufTextLen;
        *static_cast<bool*>(data->UserData) = false;
    }
    return 0;
}

// Draws the dialog for `edit`, changing its name as the user types; the
// answer of this frame.
DialogResult rename_dialog(PendingRename& edit, const void* tab, bool& frame_requested) {
    const Translations& t = tr();
    if (!begin_modal("rename", t.rename_title, kRenameWidth)) return DialogResult::Cancelled;
    DialogResult result = DialogResult::Open;
    // One field per tab and node, so that a rename left open in another tab
    // keeps its own text.
    ImGui::PushID(tab);
    ImGui::PushID(static_cast<int>(edit.node));
    ImGui::AlignTextToFramePadding();
    ImGui::PushStyleColor(ImGuiCol_Text, kDialogMuted.vec4());
    ImGui::TextUnformatted(t.rename_name_label);
    ImGui::PopStyleColor();
    ImGui::SameLine(0, 8);
    ImGui::SetNextItemWidth(kNameFieldWidth);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kFieldFill.vec4());
    ImGui::PushStyleColor(ImGuiCol_Border, kDialogOutline.vec4());
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    bool taking_focus = keep_field_focused("##name", frame_requested);
    if (ImGui::InputText("##name", &edit.name,
                         ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackAlways,
                         cursor_to_end, &taking_focus)) {
        result = DialogResult::Confirmed;
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
    ImGui::PopID();
    ImGui::PopID();
    ImGui::Dummy(ImVec2(0, 12));
    if (cancel_button()) result = DialogResult::Cancelled;
    ImGui::SameLine(0, 8);
    if (dialog_button(t.rename_button, ConfirmStyle::Primary)) result = DialogResult::Confirmed;
    ImGui::Dummy(ImVec2(0, 4));
    end_modal();
    return result;
}

}  // namespace

std::optional<RenameConfirmed> draw_rename_dialog(AppState& app) {
    Tab& tab = app.active();
    if (!tab.pending_rename) return std::nullopt;
    PendingRename edit = *tab.pending_rename;
    const DialogResult r = rename_dialog(edit, &tab, app.frame_requested);
    tab.pending_rename = edit;
    if (r != DialogResult::Open) tab.pending_rename.reset();
    if (r == DialogResult::Confirmed) return RenameConfirmed{edit.node, edit.name};
    return std::nullopt;
}

}  // namespace vellora
