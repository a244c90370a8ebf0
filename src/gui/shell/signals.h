#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace vellora {

// Turns SIGINT and SIGTERM into an orderly close of the window. The signals
// are blocked in the calling thread and in every thread it starts later (so
// create the object before any other thread exists); one small thread,
// started at once, waits for them. Until watch() and after stop_watching() a
// signal ends the program as it would without this object (an ignored signal
// stays ignored), so Ctrl+C works from the first moment, even while the start
// is stuck on something. In between `on_signal` runs on the waiting thread,
// where it is safe to touch the window layer.
class CloseSignals {
  public:
    // Blocks the signals for this thread and its future threads and starts
    // waiting for them.
    CloseSignals();
    // Stops the waiting thread and restores the previous signal mask.
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // From now on a signal calls `on_signal` instead of ending the program.
    // Called at most once.
    void watch(std::function<void()> on_signal);
    // From now on a signal ends the program again (the window is closing).
    void stop_watching() { watching_.store(false, std::memory_order_release); }
    bool received() const { return received_.load(); }

  private:
    void wait_for_signals();

    sigset_t set_{};
    sigset_t previous_{};
    std::function<void()> on_signal_;
    std::atomic<bool> watching_{false};
    std::atomic<bool> received_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace vellora
