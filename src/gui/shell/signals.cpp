#include "gui/shell/signals.h"

#include <pthread.h>

namespace vellora {

CloseSignals::CloseSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
}

void CloseSignals::watch(std::function<void()> on_signal) {
    thread_ = std::thread([this, on_signal = std::move(on_signal)] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set_, &signal) != 0) continue;
            if (stopping_.load()) return;
            received_.store(true);
            on_signal();
        }
    });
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
