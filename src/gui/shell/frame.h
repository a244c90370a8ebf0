#pragma once

#include "gui/shell/app_state.h"
#include "gui/base/input.h"

namespace vellora {

// What a frame asks of the window layer.
struct FrameOutput {
    RepaintRequest repaint;
};

// One frame of the application: drains scans, reacts to the keyboard, dropped
// folders and the folder chooser, draws every area, applies what the widgets
// asked for, and says when the next frame is needed. The only place where
// AppState changes. Runs between the toolkit's NewFrame and Render.
FrameOutput update_frame(AppState& app, const FrameInput& input);

// Records this frame's primary press and tells whether it is the second
// press of a double click (close in time and place to an earlier first one).
void note_primary_press(AppState& app, Instant now);

// The repaint rule: every 100 ms while any tab scans, at once while a
// notification is shown or a widget asked for the next frame, after a delay
// when a widget asked for one (a blinking caret), else only on input.
RepaintRequest repaint_policy(const AppState& app);

}  // namespace vellora
