#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gui/base/clock.h"
#include "settings/config.h"

namespace vellora {

// The keys the frame reacts to itself (shortcuts); text editing goes through
// the toolkit's own key state.
enum class Key : uint8_t {
    Other,
    Escape,
    Backspace,
    T,
    W,
    H,
    R,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    LeftBracket,
    RightBracket,
    Left,
    Right,
    F,
};

// One "pressed" event (a key going down, or repeating while held).
struct KeyPress {
    Key key = Key::Other;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// What the window layer knows about the window's geometry this frame.
struct WindowGeometry {
    std::optional<std::pair<float, float>> outer_position;
    std::optional<std::pair<float, float>> inner_size;
    std::vector<MonitorArea> monitors;  // empty when unknown
    bool fullscreen = false;
    bool maximized = false;
};

// Everything one frame reads from outside the toolkit: the time, the key
// presses and dropped paths since the last frame, files dragged over the
// window, focus changes and the window.
struct FrameInput {
    Instant now = Clock::now();
    std::vector<KeyPress> keys;
    std::vector<std::string> dropped_paths;
    bool focus_gained = false;
    // Something is being dragged over the window from another program.
    bool files_hovered = false;
    WindowGeometry window;
};

// When the next frame is wanted.
struct RepaintRequest {
    enum Kind { OnInput, Now, After } kind = OnInput;
    Clock::duration delay{};
    bool operator==(const RepaintRequest&) const = default;
};

}  // namespace vellora
