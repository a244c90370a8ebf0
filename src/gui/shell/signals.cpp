#include "gui/shell/signals.h"

#include <pthread.h>

namespace vellora {

namespace {

// Ends the process by `signal` as if it had never been blocked, unless the
// program was started with it ignored (as background jobs are for SIGINT).
void act_as_unhandled(int signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, signal);
    // Only this thread takes the signal back; it is delivered at once.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

}  // namespace

CloseSignals::CloseSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
    thread_ = std::thread([this] { wait_for_signals(); });
}

void CloseSignals::wait_for_signals() {
    for (;;) {
        int signal = 0;
        if (sigwait(&set_, &signal) != 0) continue;
        if (stopping_.load()) return;
        if (!watching_.load(std::memory_order_acquire)) {
            act_as_unhandled(signal);
            continue;
        }
        received_.store(true);
        on_signal_();
    }
}

void CloseSignals::watch(std::function<void()> on_signal) {
    on_signal_ = std::move(on_signal);
    watching_.store(true, std::memory_order_release);
}

CloseSignals::~CloseSignals() {
    if (thread_.joinable()) {
        stopping_.store(true);
        pthread_kill(thread_.native_handle(), SIGTERM);
        thread_.join();
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace vellora
