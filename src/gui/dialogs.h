#pragma once

#include "gui/actions.h"
#include "gui/app_state.h"

namespace vellora {

// A modal yes/no question. Opens itself while it is drawn every frame; reports
// the answer in the frame it is given.
DialogResult confirm_dialog(const char* id, const char* title, const std::string& text,
                            const char* confirm_label, bool danger);

// The rename dialog of the active tab, while a rename is pending.
void draw_rename_dialog(AppState& app, Instant now);

// The delete-from-history and clear-history confirmations, applied here.
void draw_history_confirmations(AppState& app, Instant now);

// The "Change drive type?" confirmation of the welcome screen.
void draw_drive_type_confirmation(AppState& app, Instant now);

}  // namespace vellora
