#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "gui/base/clock.h"

namespace vellora {

// One input event of the window layer: a key changing state (or repeating),
// a typed character, or a mouse button going down or up.
struct PacedEvent {
    enum Kind : uint8_t { Key, Char, MouseButton } kind = Key;
    int key = 0;  // the key, or the mouse button
    int scancode = 0;
    int action = 0;  // the window layer's press / release / repeat value
    int mods = 0;
    unsigned codepoint = 0;
    Instant at{};  // when it happened, for presses that are timed
};

// The toolkit reads key and mouse button state only when a frame begins, so
// a key pressed and released between two frames (fast typing, synthetic
// input) would never be seen down, a key pressed three times would count
// once, and the two clicks of a quick double click would merge into one
// press. The pacer lets each key and each mouse button change state at most
// once per frame: an event that would be a second change of the same key or
// button waits, and so does everything after it, so keys, characters and
// clicks keep their order.
class InputPacer {
  public:
    // `repeat_action`: the window layer's value of a key repeating while held,
    // the one key event that changes no state.
    explicit InputPacer(int repeat_action) : repeat_action_(repeat_action) {}

    // The modifier keys (key, its bit in an event's `mods`) and the window
    // layer's value of a key going up. A chord sent all at once, as remote
    // desktops send them (Ctrl down, A down, Ctrl up, A up), must be seen
    // with its modifier still down: once a key went down with a modifier in
    // this frame round, that modifier's release waits for the next one.
    void hold_modifier_releases(int release_action, std::vector<std::pair<int, int>> modifiers) {
        release_action_ = release_action;
        modifiers_ = std::move(modifiers);
    }

    // True when the event may reach the toolkit now; otherwise it is held.
    bool offer(const PacedEvent& event);
    // Called after a frame has run: the held events that may reach the
    // toolkit before the next frame, in order.
    std::vector<PacedEvent> frame_done();
    bool holding() const { return !held_.empty(); }
    // The events waiting for a later frame, in order.
    const std::vector<PacedEvent>& held() const { return held_; }

  private:
    // Whether the event may pass in the current frame round, noting the key
    // as changed when it passes.
    bool admit(const PacedEvent& event);

    int repeat_action_;
    int release_action_ = -1;
    std::vector<std::pair<int, int>> modifiers_;
    // The modifiers that keys pressed in this frame round were pressed with.
    int chord_mods_ = 0;
    // Keys and buttons that changed state since the last frame.
    std::vector<std::pair<PacedEvent::Kind, int>> changed_;
    std::vector<PacedEvent> held_;
};

// The mouse buttons as the paced events leave them: what the toolkit is told
// is down when the next frame begins.
struct PacedButtons {
    static constexpr int kCount = 5;
    std::array<bool, kCount> down{};
    // `release_action`: the window layer's value of a button going up.
    void apply(const PacedEvent& event, int release_action);
};

}  // namespace vellora
