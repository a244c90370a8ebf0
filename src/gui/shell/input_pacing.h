#pragma once

#include <cstdint>
#include <vector>

namespace vellora {

// One keyboard event of the window layer: a key changing state (or
// repeating), or a typed character.
struct PacedEvent {
    enum Kind : uint8_t { Key, Char } kind = Key;
    int key = 0;
    int scancode = 0;
    int action = 0;  // the window layer's press / release / repeat value
    int mods = 0;
    unsigned codepoint = 0;
};

// The toolkit reads key state only when a frame begins, so a key pressed and
// released between two frames (fast typing, synthetic input) would never be
// seen down, and a key pressed three times would count once. The pacer lets
// each key change state at most once per frame: an event that would be a
// second change of the same key waits, and so does everything after it, so
// keys and characters keep their order.
class InputPacer {
  public:
    // `repeat_action`: the window layer's value of a key repeating while held,
    // the one key event that changes no state.
    explicit InputPacer(int repeat_action) : repeat_action_(repeat_action) {}

    // True when the event may reach the toolkit now; otherwise it is held.
    bool offer(const PacedEvent& event);
    // Called after a frame has run: the held events that may reach the
    // toolkit before the next frame, in order.
    std::vector<PacedEvent> frame_done();
    bool holding() const { return !held_.empty(); }

  private:
    // Whether the event may pass in the current frame round, noting the key
    // as changed when it passes.
    bool admit(const PacedEvent& event);

    int repeat_action_;
    std::vector<int> changed_;  // keys that changed state since the last frame
    std::vector<PacedEvent> held_;
};

}  // namespace vellora
