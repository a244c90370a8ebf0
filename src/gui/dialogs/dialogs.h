#pragma once

#include <string>
#include <string_view>
#include <optional>
#include <vector>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"
#include "gui/dialogs/dialogs_frame.h"

namespace vellora {

// A modal yes/no question with "Cancel" and a confirm button. The caller
// calls it in every frame while its dialog is to stay open and closes the
// dialog (clears its field) once the result is not Open.
DialogResult confirm_dialog(const char* title, std::string_view message, const char* confirm_label,
                            ConfirmStyle style);

// The rename dialog of the active tab, while a rename is pending in it; the
// new name once it is confirmed (the frame renames).
std::optional<RenameConfirmed> draw_rename_dialog(AppState& app);

// The question of "Delete from history?": the scanned folder of the entry,
// or the word for an entry when the entry or the whole store is missing.
std::string history_delete_message(const AppState& app, const std::string& id);

// The question of "Change drive type?" for the pending type.
std::string drive_change_message(const AppState& app);

// "Delete from history?" and "Clear history?"; what was confirmed (the frame
// deletes).
std::vector<HistoryPanelAction> draw_history_confirmations(AppState& app);

// The list of what every scan leaves out, while it is open: its patterns,
// each changed or removed, a field to add one (a pattern that cannot work is
// refused with the reason), and the switches for caches and kernel
// filesystems. What it returns is the settings after a change.
std::optional<ExcludesChange> draw_excludes_dialog(AppState& app);

// "Change drive type?" of the welcome screen; the type once it is confirmed.
std::optional<WelcomeAction> draw_drive_type_confirmation(AppState& app);

}  // namespace vellora
