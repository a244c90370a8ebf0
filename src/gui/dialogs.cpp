/*
 * Draws confirmation dialogs as ImGui popup modals and applies what the user confirms in place:
 * deleting one history entry, clearing the history, or switching the drive type, each followed by
 * a toast. Each dialog is driven by a pending field in AppState. While that field is set, the
 * dialog is drawn every frame through confirm_dialog, and the field is cleared in the frame an
 * answer arrives. confirm_dialog returns None until a button or Escape gives an answer.
 */
#include "gui/dialogs.h"

#include "gui/ui_language.h"

namespace vellora {

DialogResult confirm_dialog(const char* id, const char* title, const std::string& text,
                            const char* confirm_label, bool danger) {
    const ThemePalette& p = palette_or_dark();
    DialogResult result = DialogResult::None;
    // The popup is opened on the first frame it is drawn, so a caller only has to keep calling
    // this function; there is no separate open step.
    if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // ImGuiCond_Always with a 0.5 pivot re-centres the popup every frame, so it stays in the
    // middle after the display is resized.
    ImGui::SetNextWindowPos(ImVec2(screen.x / 2, screen.y / 2), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    if (ImGui::BeginPopupModal(id, nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                                   ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::TextUnformatted(title);
        ImGui::Separator();
        ImGui::TextUnformatted(text.c_str());
        ImGui::Dummy(ImVec2(0, 8));
        // Escape answers the same as Cancel; there is no key that confirms.
        if (ImGui::Button(tr().cancel) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
            result = DialogResult::Cancelled;
        }
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Button, (danger ? p.danger : p.accent).vec4());
        if (ImGui::Button(confirm_label)) result = DialogResult::Confirmed;
        ImGui::PopStyleColor();
        // The popup closes in the frame it is answered. A caller that kept drawing it would reopen
        // it on the next frame, which is why every caller clears its pending field on any answer.
        if (result != DialogResult::None) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    return result;
}

void draw_rename_dialog(AppState& app, Instant now) {
    (void)app;
    (void)now;
}

void draw_history_confirmations(AppState& app, Instant now) {
    const Translations& t = tr();
    if (app.pending_history_delete) {
        // This is a copy, not a reference, because pending_history_delete is reset below while the
        // id is still needed for delete_entry.
        const std::string id = *app.pending_history_delete;
        // The raw id is shown when there is no store or no entry matches. If several entries share
        // the id, the last one wins.
        std::string what = id;
        if (app.history_store) {
            for (const auto& e : app.history_store->entries) {
                if (e.id == id) what = e.root_path;
            }
        }
        const DialogResult r = confirm_dialog("##delete_history", t.history_delete_title,
                                              fill(t.history_delete_text, what), t.delete_button,
                                              true);
        // Both Cancel and Confirm end the request; only Confirm goes on to delete.
        if (r != DialogResult::None) app.pending_history_delete.reset();
        if (r == DialogResult::Confirmed && app.history_store) {
            // An error from delete_entry becomes an Error toast carrying its text; no error means
            // success.
            if (const auto error = delete_entry(*app.history_store, id)) {
                add_toast(app.toasts, fill(t.toast_delete_failed, error->text()),
                          ToastKind::Error, now);
            } else {
                add_toast(app.toasts, t.toast_deleted_from_history, ToastKind::Success, now);
            }
        }
    }
    if (app.clear_history_requested) {
        const DialogResult r = confirm_dialog("##clear_history", t.history_clear_title,
                                              t.history_clear_text, t.clear_button, true);
        if (r != DialogResult::None) app.clear_history_requested = false;
        if (r == DialogResult::Confirmed && app.history_store) {
            if (const auto error = clear_history(*app.history_store)) {
                add_toast(app.toasts, fill(t.toast_clear_failed, error->text()), ToastKind::Error,
                          now);
            } else {
                add_toast(app.toasts, t.toast_history_cleared, ToastKind::Success, now);
            }
        }
    }
}

void draw_drive_type_confirmation(AppState& app, Instant now) {
    if (!app.pending_drive_type) return;
    const Translations& t = tr();
    const DriveType wanted = *app.pending_drive_type;
    // An undetected drive type is shown as SSD.
    const DriveType detected = app.detected_drive_type.value_or(DriveType::SSD);
    const DialogResult r = confirm_dialog(
        "##drive_type", t.drive_change_title,
        fill(t.drive_change_text, drive_type_text(detected), drive_type_text(wanted)),
        t.change_button, false);
    if (r != DialogResult::None) app.pending_drive_type.reset();
    if (r == DialogResult::Confirmed) {
        app.drive_type = wanted;
        // Confirming both applies the type and sets drive_type_manual.
        app.drive_type_manual = true;
        add_toast(app.toasts, wanted == DriveType::HDD ? t.toast_selected_hdd : t.toast_selected_ssd,
                  ToastKind::Info, now);
    }
}

}  // namespace vellora
