#include <gtest/gtest.h>

#include <algorithm>

#include "history/retention.h"

namespace vellora {
namespace {

constexpr int64_t kHour = 3600, kDay = 24 * kHour;
// A Thursday noon (UTC), so that day and week edges are clear of it.
constexpr int64_t kNow = 1'765'454'400;

HistoryEntry entry(const std::string& id, const std::string& root, int64_t age) {
    HistoryEntry e;
    e.id = id;
    e.root_path = root;
    e.scan_time = Timestamp{kNow - age, 0};
    return e;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(Retention, ThinsOldScansThenKeepsTheNewest) {
    struct Case {
        const char* what;
        std::vector<HistoryEntry> entries;
        uint64_t keep;
        std::vector<std::string> dropped;
    };
    const Case cases[] = {
        {"every scan of the last week stays",
         {entry("a", "/h", 1 * kHour), entry("b", "/h", 2 * kHour), entry("c", "/h", 6 * kDay)},
         60, {}},
        {"older than a week: the newest of each day",
         {entry("a", "/h", 8 * kDay), entry("b", "/h", 8 * kDay + 60), entry("c", "/h", 9 * kDay)},
         60, {"b"}},
        {"older than a month: the newest of each week",
         {entry("a", "/h", 40 * kDay), entry("b", "/h", 41 * kDay), entry("c", "/h", 48 * kDay)},
         60, {"b"}},
        {"a daily timer for a year: about a week, a month of days, then weeks",
         [] {
             std::vector<HistoryEntry> v;
             for (int d = 0; d < 365; ++d) v.push_back(entry(std::to_string(d), "/h", d * kDay));
             return v;
         }(),
         1000, {}},  // checked by count below
        {"the limit keeps the newest",
         {entry("a", "/h", 1), entry("b", "/h", 2), entry("c", "/h", 3)}, 2, {"c"}},
        {"each folder on its own",
         {entry("a", "/h", 1), entry("b", "/h", 2), entry("x", "/x", 3), entry("y", "/x", 4)}, 1,
         {"b", "y"}},
        {"a scan dated in the future stays",
         {entry("f", "/h", -5 * kDay), entry("a", "/h", 1)}, 60, {}},
    };
    for (const Case& c : cases) {
        const auto dropped = entries_to_prune(c.entries, Timestamp{kNow, 0}, Retention{c.keep});
        if (std::string(c.what).starts_with("a daily timer")) {
            const size_t kept = c.entries.size() - dropped.size();
            // 7 days, 23 more days one each, then one per week for 335 days.
            EXPECT_GE(kept, 7u + 23u + 47u) << c.what;
            EXPECT_LE(kept, 7u + 23u + 50u) << c.what;
            continue;
        }
        EXPECT_EQ(sorted(dropped), sorted(c.dropped)) << c.what;
    }
}

TEST(Retention, OpenScansAreNeverDropped) {
    const std::vector<HistoryEntry> entries = {entry("a", "/h", 1), entry("b", "/h", 2),
                                               entry("c", "/h", 3), entry("d", "/h", 9 * kDay),
                                               entry("e", "/h", 9 * kDay + 1)};
    // "c" and "e" would be dropped (beyond the limit, thinned out), but they are
    // open in a tab; open scans do not use up the limit either.
    const auto dropped =
        entries_to_prune(entries, Timestamp{kNow, 0}, Retention{1}, {"c", "e", "a"});
    EXPECT_EQ(sorted(dropped), (std::vector<std::string>{"d"}));
}

}  // namespace
}  // namespace vellora
