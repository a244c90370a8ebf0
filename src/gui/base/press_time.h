#pragma once

// When the primary mouse button went down, by the clock of the presses
// themselves. The window paces button events so that each changes state at
// most once per frame; on slow frames the second press of a quick double
// click is then shown a frame or two after it happened. Widgets that time
// presses (double clicks) read these instead of the frame's time.

#include <optional>

#include "gui/base/clock.h"

namespace vellora {

struct PrimaryPresses {
    // The press this frame shows.
    std::optional<Instant> shown;
    // The earliest press that happened but waits for a later frame.
    std::optional<Instant> waiting;
};

// Absent instants when the window layer recorded none (then the frame's time
// serves).
PrimaryPresses primary_presses();

// Recorded by the window layer when a frame begins.
void set_primary_presses(const PrimaryPresses& presses);

}  // namespace vellora
