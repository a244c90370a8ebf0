#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "gui/shell/signals.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;

// Each case runs in a child process of its own. An alarm ends a child that
// would otherwise wait for ever, so a signal that is swallowed shows as a
// death by SIGALRM instead of a hanging test.
void wait_to_be_ended() {
    alarm(10);
    for (;;) pause();
}

TEST(CloseSignalsDeathTest, EndTheProgramBeforeTheWindowWatchesThem) {
    for (int signal : {SIGINT, SIGTERM}) {
        EXPECT_EXIT(
            {
                CloseSignals signals;
                kill(getpid(), signal);
                wait_to_be_ended();
            },
            testing::KilledBySignal(signal), "")
            << strsignal(signal);
    }
}

TEST(CloseSignalsDeathTest, WhileWatchedTheyAskTheWindowToClose) {
    EXPECT_EXIT(
        {
            CloseSignals signals;
            std::atomic<int> calls{0};
            signals.watch([&] { ++calls; });
            kill(getpid(), SIGINT);
            kill(getpid(), SIGTERM);
            for (int i = 0; i < 1000 && calls.load() < 2; ++i) std::this_thread::sleep_for(10ms);
            _exit(calls.load() == 2 && signals.received() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CloseSignalsDeathTest, EndTheProgramAgainOnceTheWindowCloses) {
    EXPECT_EXIT(
        {
            CloseSignals signals;
            signals.watch([] {});
            signals.stop_watching();
            kill(getpid(), SIGTERM);
            wait_to_be_ended();
        },
        testing::KilledBySignal(SIGTERM), "");
}

TEST(CloseSignalsDeathTest, AnIgnoredSignalStaysIgnored) {
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_IGN);
            CloseSignals signals;
            kill(getpid(), SIGINT);
            std::this_thread::sleep_for(200ms);
            _exit(7);
        },
        testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace vellora
