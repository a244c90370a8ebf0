// The change of each saved scan's total since the scan of the same folder
// made before it, as the history panel shows it.
#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/history_panel/history_format.h"
#include "gui/history_panel/history_panel.h"

namespace vellora {
namespace {

using test::Harness;

HistoryEntry entry(const std::string& id, const std::string& path, int64_t secs,
                   uint64_t total) {
    HistoryEntry e;
    e.id = id;
    e.root_path = path;
    e.scan_time = Timestamp{secs, 0};
    e.total_size = total;
    return e;
}

TEST(HistoryChanges, EachScanAfterAFoldersFirstShowsTheChangeSinceThePreviousOne) {
    constexpr uint64_t GiB = uint64_t{1} << 30;
    const std::vector<HistoryEntry> entries = {
        entry("d3", "/data", 400, 3 * GiB),        // shrank since d2
        entry("s2", "/srv", 350, 10),              // shrank since s1, whatever lies between
        entry("d2", "/data/", 300, 5 * GiB),       // the same folder with a slash
        entry("s1", "/srv", 200, 10 * GiB + 10),   // grew since u
        entry("d1", "/data", 100, 1 * GiB + 512),  // first of /data
        // Listed last, so saved first, whatever its clock said: first of /srv.
        entry("u", "/srv", 500, 10),
    };
    const std::optional<int64_t> expected[] = {
        -2 * static_cast<int64_t>(GiB), -static_cast<int64_t>(10 * GiB), 4 * static_cast<int64_t>(GiB) - 512,
        static_cast<int64_t>(10 * GiB), std::nullopt, std::nullopt,
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(total_change(entries, i), expected[i]) << entries[i].id;
    }
    // Totals beyond what a signed count holds saturate instead of wrapping.
    const std::vector<HistoryEntry> huge = {entry("b", "/x", 2, UINT64_MAX), entry("a", "/x", 1, 0)};
    EXPECT_EQ(total_change(huge, 0), INT64_MAX);
}

TEST(HistoryChanges, ThePanelDrawsGrowthAndShrinkageInTheirColours) {
    Harness h;
    history_panel_view().clock = [] { return Timestamp{1000, 0}; };
    const ThemePalette& p = h.app().palette;
    auto& entries = h.app().history_store->entries;
    entries = {entry("b", "/data", 900, 2000), entry("a", "/data", 800, 1000)};
    h.app().history.history_open = true;
    h.frame();
    EXPECT_TRUE(h.drew_colour(p.growth.im()));
    EXPECT_FALSE(h.drew_colour(p.shrink.im()));
    entries = {entry("b", "/data", 900, 500), entry("a", "/data", 800, 1000)};
    h.frame();
    EXPECT_TRUE(h.drew_colour(p.shrink.im()));
    EXPECT_FALSE(h.drew_colour(p.growth.im()));
    // One scan of a folder: nothing to compare with.
    entries = {entry("a", "/data", 800, 1000)};
    h.frame();
    EXPECT_FALSE(h.drew_colour(p.shrink.im()));
    EXPECT_FALSE(h.drew_colour(p.growth.im()));
}

}  // namespace
}  // namespace vellora
