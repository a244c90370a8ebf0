#pragma once

// When mouse buttons went down and up, by the X server's clock. The window
// paces button events per frame, and on a slow frame the events that came
// in meanwhile are read together, long after they happened; a double click
// must be timed by when its presses happened, not by when they were read.

#include <cstdint>
#include <deque>
#include <optional>

#include "gui/base/clock.h"

namespace vellora {

class ButtonEventTimes {
  public:
    // Waits up to `timeout` (without one: until something comes) for the X
    // server to send something, or for `wake_fd` (an eventfd, drained here)
    // to be signalled: the window layer's own wake-up goes through a pipe of
    // its own that this wait does not see. False when the window is not on
    // X11: the caller then waits through the window layer.
    bool wait_for_x(std::optional<Clock::duration> timeout, int wake_fd);
    // Notes the time of every button event waiting to be read, in order.
    // Call right before the window layer reads its events.
    void peek();

    // One waiting button event (the window layer's button number), stamped
    // `server_ms` by the server and seen waiting at `seen_at`.
    void note(int button, bool press, uint32_t server_ms, Instant seen_at);
    // The time of the next noted event of that button and kind, converted to
    // the program's clock; absent when it was not noted.
    std::optional<Instant> take(int button, bool press);

  private:
    struct Noted {
        int button;
        bool press;
        uint32_t server_ms;
    };
    std::deque<Noted> noted_;
    // Program clock minus server clock: the smallest difference seen, as an
    // event is never seen before it happened.
    std::optional<Clock::duration> offset_;
};

}  // namespace vellora
