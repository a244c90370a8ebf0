#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

namespace vellora {

// Turns SIGINT and SIGTERM into an orderly close of the window. The signals
// are blocked in the calling thread and in every thread it starts later (so
// block them before any other thread exists); one small thread waits for
// them and calls `on_signal`, where it is safe to touch the window layer.
class CloseSignals {
  public:
    // Blocks the signals for this thread and its future threads.
    CloseSignals();
    // Stops the waiting thread and restores the previous signal mask.
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // Starts waiting; `on_signal` runs on the waiting thread.
    void watch(std::function<void()> on_signal);
    bool received() const { return received_.load(); }

  private:
    sigset_t set_{};
    sigset_t previous_{};
    std::thread thread_;
    std::atomic<bool> received_{false};
    std::atomic<bool> stopping_{false};
};

}  // namespace vellora
