#include "gui/dialogs/dialogs.h"

#include "gui/chrome/status_bar.h"
#include "gui/shell/app_actions.h"
#include "gui/tabs/changes.h"
#include "i18n/i18n.h"
#include "gui/shell/ui_language.h"

namespace vellora {
namespace {

const char* drive_name(DriveType type) {
    return type == DriveType::HDD ? tr().drive_hdd : tr().drive_ssd;
}

// Announces how a confirmed history operation went.
void report_history_result(AppState& app, const std::optional<HistoryError>& error,
                           const char* failed_text, const char* done_text, Instant now) {
    if (error) {
        add_toast(app.toasts, fill(failed_text, error->text()), ToastKind::Error, now);
    } else {
        add_toast(app.toasts, done_text, ToastKind::Success, now);
    }
}

}  // namespace

std::string history_delete_message(const AppState& app, const std::string& id) {
    const Translations& t = tr();
    if (app.history_store) {
        for (const HistoryEntry& e : app.history_store->entries) {
            // The folder and the scan's date: a folder has many scans.
            if (e.id == id)
                return fill(t.history_delete_dated, e.root_path, format_scan_date(e.scan_time));
        }
    }
    return fill(t.history_delete_text, t.history_entry_fallback);
}

std::string drive_change_message(const AppState& app) {
    // An unknown detected type reads as SSD.
    const DriveType detected = app.detected_drive_type.value_or(DriveType::SSD);
    const DriveType wanted = app.pending_drive_type.value_or(DriveType::SSD);
    return fill(tr().drive_change_text, drive_name(detected), drive_name(wanted));
}

DialogResult confirm_dialog(const char* title, std::string_view message, const char* confirm_label,
                            ConfirmStyle style) {
    if (!begin_modal(title, title, kConfirmWidth)) return DialogResult::Cancelled;
    DialogResult result = DialogResult::Open;
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::PushStyleColor(ImGuiCol_Text, kDialogMuted.vec4());
    ImGui::TextUnformatted(message.data(), message.data() + message.size());
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 16));
    if (cancel_button()) result = DialogResult::Cancelled;
    ImGui::SameLine(0, 8);
    if (dialog_button(confirm_label, style)) result = DialogResult::Confirmed;
    ImGui::Dummy(ImVec2(0, 4));
    end_modal();
    return result;
}

void draw_history_confirmations(AppState& app, Instant now) {
    const Translations& t = tr();
    if (app.pending_history_delete) {
        const std::string id = *app.pending_history_delete;
        const DialogResult r =
            confirm_dialog(t.history_delete_title, history_delete_message(app, id), t.delete_button,
                           ConfirmStyle::Danger);
        if (r == DialogResult::Confirmed && app.history_store) {
            report_history_result(app, delete_entry(*app.history_store, id), t.toast_delete_failed,
                                  t.toast_deleted_from_history, now);
            follow_deleted_baselines(app);
        }
        if (r != DialogResult::Open) app.pending_history_delete.reset();
    }
    if (app.clear_history_requested) {
        const DialogResult r = confirm_dialog(t.history_clear_title, t.history_clear_text,
                                              t.clear_button, ConfirmStyle::Danger);
        if (r == DialogResult::Confirmed && app.history_store) {
            report_history_result(app, clear_history(*app.history_store), t.toast_clear_failed,
                                  t.toast_history_cleared, now);
            follow_deleted_baselines(app);
        }
        if (r != DialogResult::Open) app.clear_history_requested = false;
    }
}

void draw_drive_type_confirmation(AppState& app, Instant now) {
    if (!app.pending_drive_type) return;
    const Translations& t = tr();
    const DriveType wanted = *app.pending_drive_type;
    const DialogResult r = confirm_dialog(t.drive_change_title, drive_change_message(app),
                                          t.change_button, ConfirmStyle::Primary);
    if (r != DialogResult::Open) app.pending_drive_type.reset();
    // Confirming is the same as picking that type directly.
    if (r == DialogResult::Confirmed) {
        apply_welcome_action(app, welcome_action::DriveTypeChosen{wanted}, now);
    }
}

}  // namespace vellora
