#include "scanner/job_stack.h"

#include <gtest/gtest.h>

#include <thread>

namespace vellora {
namespace {

// Folders go deepest-first, but the subfolders of one listing keep their
// listing order among themselves.
TEST(JobStack, NewestPushFirstAndABulkInItsOwnOrder) {
    JobStack<int> s;
    s.push(1);
    std::vector<int> bulk{2, 3, 4};
    s.push_bulk(bulk.begin(), bulk.size());
    s.push(5);
    std::vector<int> got;
    int v = 0;
    while (s.try_pop(v)) got.push_back(v);
    EXPECT_EQ(got, (std::vector<int>{5, 2, 3, 4, 1}));
    EXPECT_FALSE(s.wait_pop(v, std::chrono::milliseconds(1)));  // times out when empty
}

TEST(JobStack, AWaitingTakerIsWokenByAPush) {
    JobStack<int> s;
    int got = 0;
    std::thread taker([&] { EXPECT_TRUE(s.wait_pop(got, std::chrono::seconds(30))); });
    // Most likely asleep by then, so the push's wake-up is what it waits for;
    // if not, it finds the job at once, and the test still holds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<int> bulk{7, 8};
    s.push_bulk(bulk.begin(), bulk.size());
    taker.join();
    EXPECT_EQ(got, 7);
}

}  // namespace
}  // namespace vellora
