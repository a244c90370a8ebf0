// Kept apart from the other window code: the X11 headers define macros
// (None, Bool, Status) that clash with ordinary names.
#include "gui/platform/x_event_times.h"

#include <poll.h>
#include <unistd.h>

#include <vector>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace vellora {
namespace {

// One button press or release found waiting in the queue, in the window layer's button numbering,
// with the server's millisecond stamp.
struct Seen {
    int button;
    bool press;
    uint32_t server_ms;
};

// The window layer's number of an X button; -1 for the wheel (buttons 4 to
// 7), which it reports as scrolling.
int glfw_button(unsigned x_button) {
    switch (x_button) {
        case Button1:
            return GLFW_MOUSE_BUTTON_LEFT;
        case Button2:
            return GLFW_MOUSE_BUTTON_MIDDLE;
        case Button3:
            return GLFW_MOUSE_BUTTON_RIGHT;
        default:
            // Buttons from 8 up continue from GLFW_MOUSE_BUTTON_4: X button 8 becomes that button,
            // and 9 the one after it.
            return x_button >= 8 ? static_cast<int>(x_button - 8) + GLFW_MOUSE_BUTTON_4 : -1;
    }
}

// Looks at every queued event and removes none.
Bool look(Display*, XEvent* event, XPointer arg) {
    if (event->type == ButtonPress || event->type == ButtonRelease) {
        const int button = glfw_button(event->xbutton.button);
        if (button >= 0) {
            reinterpret_cast<std::vector<Seen>*>(arg)->push_back(
                Seen{button, event->type == ButtonPress,
                     static_cast<uint32_t>(event->xbutton.time)});
        }
    }
    // Because no event ever matches, XCheckIfEvent walks the whole queue through this predicate
    // and takes nothing out, and `seen` fills in queue order.
    return False;
}

}  // namespace

bool ButtonEventTimes::wait_for_x(std::optional<Clock::duration> timeout, int wake_fd) {
    Display* display = glfwGetX11Display();
    if (display == nullptr) return false;
    // Events Xlib has already read from the socket would not make poll return, so a non-empty
    // queue ends the wait at once.
    if (XPending(display) > 0) return true;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_fd, POLLIN, 0}};
    // The timeout is rounded up to whole milliseconds, so 1.2 ms waits 2 ms; without a timeout, -1
    // makes poll wait for as long as it takes.
    const int ms = timeout ? static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*timeout).count())
                           : -1;
    // An interruption only ends the wait early.
    if (::poll(fds, wake_fd >= 0 ? 2 : 1, ms) > 0 && (fds[1].revents & POLLIN) != 0) {
        // Reading the eventfd's counter resets it, so the same signal does not end the next wait.
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(wake_fd, &count, sizeof count);
    }
    // This is also true on a timeout or a failed poll: the result only says that the X path did
    // the waiting.
    return true;
}

void ButtonEventTimes::peek() {
    noted_.clear();
    Display* display = glfwGetX11Display();
    if (display == nullptr) return;
    // QueuedAfterReading first moves whatever the socket holds into the queue, so events that just
    // arrived are looked at too.
    XEventsQueued(display, QueuedAfterReading);
    // Every event in this batch gets the same seen-at time.
    const Instant now = Clock::now();
    std::vector<Seen> seen;
    XEvent event;
    XCheckIfEvent(display, &event, look, reinterpret_cast<XPointer>(&seen));
    for (const Seen& s : seen) note(s.button, s.press, s.server_ms, now);
}

void ButtonEventTimes::note(int button, bool press, uint32_t server_ms, Instant seen_at) {
    // For an event stamped 4 000 ms and seen at 10 000 ms on the program's clock, the offset is 6
    // 000 ms. A later sighting only makes it larger, so the smallest one is kept.
    const Clock::duration offset =
        seen_at.time_since_epoch() - std::chrono::milliseconds(server_ms);
    if (!offset_ || offset < *offset_) offset_ = offset;
    noted_.push_back(Noted{button, press, server_ms});
}

std::optional<Instant> ButtonEventTimes::take(int button, bool press) {
    while (!noted_.empty()) {
        // Entries that do not match are discarded on the way, so the calls must ask in the order
        // the events were noted; a miss empties the queue.
        const Noted front = noted_.front();
        noted_.pop_front();
        if (front.button == button && front.press == press && offset_) {
            // With an offset of 6 000 ms, a press stamped 4 020 ms is placed at 10 020 ms on the
            // program's clock.
            return Instant(*offset_ + std::chrono::milliseconds(front.server_ms));
        }
    }
    return std::nullopt;
}

}  // namespace vellora
