// The native folder chooser's thread and its one-shot result.
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "gui/platform/folder_chooser.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;

// Polls like the frame does, until the result is there.
std::optional<FolderChoice> wait_for(FolderPromise& promise, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto result = promise.poll()) return result;
        std::this_thread::sleep_for(5ms);
    }
    return std::nullopt;
}

TEST(FolderPromise, IsReadOnceAndNeverBlocks) {
    std::promise<FolderChoice> source;
    FolderPromise promise(source.get_future());
    EXPECT_FALSE(promise.poll());  // not there yet: no waiting
    source.set_value(std::string("/data"));
    const auto result = promise.poll();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, std::optional<std::string>("/data"));
    EXPECT_FALSE(promise.valid());
    EXPECT_FALSE(promise.poll());
}

TEST(GtkChooser, WithoutADisplayEveryRequestIsACancel) {
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    ::setenv("DISPLAY", ":4242", 1);  // nothing listens there
    ::unsetenv("WAYLAND_DISPLAY");
    {
        int wakes = 0;
        GtkFolderChooser chooser([&] { ++wakes; });
        FolderPromise first = chooser.open();
        const auto result = wait_for(first, 10s);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->has_value());
        FolderPromise second = chooser.open();  // no second attempt to start GTK
        ASSERT_TRUE(second.poll());
    }
    if (old) {
        ::setenv("DISPLAY", saved.c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

// Needs an X server (the test run under xvfb-run provides one).
TEST(GtkChooser, ClosingTheWindowClosesAnOpenChooserAsACancel) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    std::atomic<int> wakes{0};
    FolderPromise promise;
    {
        GtkFolderChooser chooser([&] { ++wakes; });
        promise = chooser.open();
        std::this_thread::sleep_for(300ms);  // the dialog is up and waiting
        EXPECT_FALSE(promise.poll());
    }
    const auto result = promise.poll();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(wakes.load(), 1);
}

}  // namespace
}  // namespace vellora
