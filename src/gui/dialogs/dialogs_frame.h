#pragma once

// The frame every modal dialog shares: a darkened screen, a centred window
// with a title bar and a dark body, and the dialog buttons.

#include <imgui.h>

#include "gui/base/actions.h"
#include "gui/drawing/colour.h"

namespace vellora {

// Fixed dialog colours; they do not follow the theme.
inline constexpr Colour kDialogFill = Colour::hex(0x1e293b);
inline constexpr Colour kDialogText = Colour::hex(0xf8fafc);
inline constexpr Colour kDialogMuted = Colour::hex(0x94a3b8);
inline constexpr Colour kDialogOutline = Colour::hex(0x475569);
inline constexpr Colour kDialogSelection = Colour{6, 182, 212, 90};
// Deep enough for white labels at 4.5 : 1 (the bright cyan and rose of the
// rest of the window are about 2.4 and 3.6 : 1 under white).
inline constexpr Colour kDialogPrimary = Colour::hex(0x0e7490);
inline constexpr Colour kDialogDanger = Colour::hex(0xbe123c);
inline constexpr Colour kDialogOnColour = Colour::hex(0xffffff);
inline constexpr uint8_t kBackdropAlpha = 180;

// Room between the frame and what it holds: the body's content, and the
// title within its bar.
inline const ImVec2 kDialogPadding{20, 16};
inline const ImVec2 kDialogTitlePadding{14, 8};

inline constexpr float kConfirmWidth = 350;
inline constexpr float kRenameWidth = 400;
inline constexpr float kDialogButtonMinWidth = 80;
inline constexpr float kDialogButtonMinHeight = 28;

// The look of a dialog's confirm button.
enum class ConfirmStyle : uint8_t { Primary, Neutral, Danger };

// Whether this frame's input holds a pressed Escape key.
bool escape_pressed();

// Starts a modal dialog: the backdrop and the window titled `title`, whose
// content is at most `max_width` wide. `id` keeps the window apart from
// others with the same title. Returns false, drawing nothing, when Escape
// was pressed this frame: the dialog is cancelled. Otherwise pair with
// end_modal().
bool begin_modal(const char* id, const char* title, float max_width);
void end_modal();

// A dialog button at least 80 × 28 in size; true when clicked.
bool dialog_button(const char* label, ConfirmStyle style);

// The "Cancel" button of every dialog.
bool cancel_button();

// Puts the dialogs open in this frame above every other window, keeping
// their order among themselves. Runs after everything else has been drawn.
void raise_modal_windows();

}  // namespace vellora
