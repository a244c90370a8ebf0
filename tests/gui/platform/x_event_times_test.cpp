// Button events read together after a slow frame keep the times the server
// gave them, on the program's clock.
#include <gtest/gtest.h>

#include "gui/platform/x_event_times.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;

TEST(ButtonEventTimes, PressesReadLateKeepTheirIntervals) {
    ButtonEventTimes times;
    const Instant t0 = Clock::now();
    // The first click is read as it happens (server time 5000 ms).
    times.note(0, true, 5000, t0);
    times.note(0, false, 5010, t0 + 10ms);
    EXPECT_EQ(times.take(0, true), t0);
    EXPECT_EQ(times.take(0, false), t0 + 10ms);
    // The second comes 60 ms later but is read after a 430 ms frame.
    times.note(0, true, 5060, t0 + 430ms);
    times.note(0, false, 5070, t0 + 430ms);
    EXPECT_EQ(times.take(0, true), t0 + 60ms);
    EXPECT_EQ(times.take(0, false), t0 + 70ms);
    EXPECT_FALSE(times.take(0, true)) << "nothing noted: the caller uses its own clock";
}

TEST(ButtonEventTimes, EventsAreMatchedInOrderByButtonAndKind) {
    ButtonEventTimes times;
    const Instant t0 = Clock::now();
    times.note(1, true, 100, t0);
    times.note(0, true, 120, t0 + 20ms);
    // The right button's press was not asked for (not noted by its reader):
    // it is passed over on the way to the left one.
    EXPECT_EQ(times.take(0, true), t0 + 20ms);
    EXPECT_FALSE(times.take(1, true));
}

}  // namespace
}  // namespace vellora
