/*
 * Builds the texts of the confirmation dialogs and draws them inside the shared modal frame.
 * Unlike the popup version, it returns what was confirmed as actions for the frame to carry out
 * instead of applying it. Each draw_* function runs while its AppState field is set, clears that
 * field once confirm_dialog reports anything other than Open, and returns the confirmed action to
 * the caller.
 */
#include "gui/dialogs/dialogs.h"

#include "gui/chrome/status_bar.h"  // format_scan_date
#include "i18n/i18n.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

const char* drive_name(DriveType type) {
    return type == DriveType::HDD ? tr().drive_hdd : tr().drive_ssd;
}

}  // namespace

// Shows the folder with the scan date, taken from the first entry whose id matches.
std::string history_delete_message(const AppState& app, const std::string& id) {
    const Translations& t = tr();
    if (app.history_store) {
        for (const HistoryEntry& e : app.history_store->entries) {
            // The folder and the scan's date: a folder has many scans.
            if (e.id == id)
                return fill(t.history_delete_dated, e.root_path, format_scan_date(e.scan_time));
        }
    }
    // This fallback text is used when there is no store or no entry has this id.
    return fill(t.history_delete_text, t.history_entry_fallback);
}

std::string drive_change_message(const AppState& app) {
    // An unknown detected type reads as SSD.
    const DriveType detected = app.detected_drive_type.value_or(DriveType::SSD);
    // Callers reach this line only with a type pending; SSD is just a default.
    const DriveType wanted = app.pending_drive_type.value_or(DriveType::SSD);
    return fill(tr().drive_change_text, drive_name(detected), drive_name(wanted));
}

DialogResult confirm_dialog(const char* title, std::string_view message, const char* confirm_label,
                            ConfirmStyle style) {
    // When Escape is pressed, begin_modal draws nothing and returns false, so end_modal must not
    // be called and the dialog counts as cancelled.
    if (!begin_modal(title, title, kConfirmWidth)) return DialogResult::Cancelled;
    // The result stays Open unless one of the buttons below is clicked in this frame.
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

std::vector<HistoryPanelAction> draw_history_confirmations(AppState& app) {
    const Translations& t = tr();
    std::vector<HistoryPanelAction> confirmed;
    if (app.pending_history_delete) {
        // This is a copy because pending_history_delete is reset below, after the action has been
        // built from the id.
        const std::string id = *app.pending_history_delete;
        const DialogResult r =
            confirm_dialog(t.history_delete_title, history_delete_message(app, id), t.delete_button,
                           ConfirmStyle::Danger);
        if (r == DialogResult::Confirmed) confirmed.emplace_back(std::in_place_type<history_action::DeleteConfirmed>, id);
        // Cancel, Escape and Confirm all close the dialog; only Confirm adds an action.
        if (r != DialogResult::Open) app.pending_history_delete.reset();
    }
    if (app.clear_history_requested) {
        const DialogResult r = confirm_dialog(t.history_clear_title, t.history_clear_text,
                                              t.clear_button, ConfirmStyle::Danger);
        if (r == DialogResult::Confirmed) confirmed.emplace_back(std::in_place_type<history_action::ClearConfirmed>);
        if (r != DialogResult::Open) app.clear_history_requested = false;
    }
    return confirmed;
}

std::optional<WelcomeAction> draw_drive_type_confirmation(AppState& app) {
    if (!app.pending_drive_type) return std::nullopt;
    const Translations& t = tr();
    const DriveType wanted = *app.pending_drive_type;
    const DialogResult r = confirm_dialog(t.drive_change_title, drive_change_message(app),
                                          t.change_button, ConfirmStyle::Primary);
    // Every answer ends the question, so the dialog is not drawn again on the next frame.
    if (r != DialogResult::Open) app.pending_drive_type.reset();
    // Confirming is the same as picking that type directly.
    if (r == DialogResult::Confirmed) return welcome_action::DriveTypeChosen{wanted};
    return std::nullopt;
}

}  // namespace vellora
