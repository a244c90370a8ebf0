#include <gtest/gtest.h>

#include "cli/baseline.h"

namespace vellora {
namespace {

HistoryEntry entry(const char* id, const char* path, int64_t secs) {
    HistoryEntry e;
    e.id = id;
    e.root_path = path;
    e.scan_time = Timestamp{secs, 0};
    return e;
}

// "last" is the scan saved most recently, by the store's order (newest saved
// first): one saved while the clock was ahead does not stay the baseline.
TEST(LatestSavedScan, TheOrderOfSavingDecidesNotTheClock) {
    HistoryStore store;
    store.entries = {entry("other", "/srv", 900), entry("new", "/data/", 1'700'000'000),
                     entry("ahead", "/data", 4'000'000'000), entry("old", "/data", 1'600'000'000)};
    const HistoryEntry* e = latest_saved_scan(store, "/data");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, "new");
    EXPECT_EQ(latest_saved_scan(store, "/nowhere"), nullptr);
}

}  // namespace
}  // namespace vellora
