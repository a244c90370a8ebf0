/*
 * Tests for the age and size statistics of a scanned folder: build_age_stats and its stepped
 * AgeStatsBuilder, build_age_list, size_bucket and modification_range. Trees come from KindsTree
 * with modification times placed relative to kNow, and every build is given kNow explicitly, so
 * results never depend on the real clock. The fixture pins TZ to UTC around each of its tests and
 * restores the earlier value afterwards, because years and months are counted in local time. One
 * test switches to a named zone inside that window, and the stepped builder is checked against the
 * one-call build on the same tree.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "ages/age_stats.h"
#include "types/kinds_test_tree.h"

namespace vellora {
namespace {

using test::KindsTree;
using test::kIn2004;
using test::kNow;  // 2026-06-15 12:00 UTC

// One day in seconds, so kNow - 40 * kDay places a file forty days before the fixed now.
constexpr int64_t kDay = 86400;

// Years and months are local time: these tests fix the zone.
class AgeStatsTest : public ::testing::Test {
  protected:
    // Keeps unset apart from set-but-empty so TearDown can restore exactly; tzset makes the C
    // library reread TZ, without which local-time conversion would keep the old zone.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // Puts the saved TZ back, or unsets it if it had been unset, then calls tzset again so later
    // tests see the machine's own zone.
    void TearDown() override {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::optional<std::string> saved_;
};

// The cases fit bucket 0 for empty files and bucket k for sizes in [2^(k-1), 2^k): 1023 is in
// bucket 10 with low bound 512, 1024 starts bucket 11, and the largest 64-bit size reaches bucket
// 64 with low bound 2^63.
TEST(SizeBuckets, PowersOfTwo) {
    struct Case {
        uint64_t bytes;
        size_t bucket;
        uint64_t low;
    };
    const Case cases[] = {{0, 0, 0},       {1, 1, 1},        {2, 2, 2},
                          {3, 2, 2},       {1023, 10, 512},  {1024, 11, 1024},
                          {1025, 11, 1024}, {~uint64_t{0}, 64, uint64_t{1} << 63}};
    for (const Case& c : cases) {
        EXPECT_EQ(size_bucket(c.bytes), c.bucket) << c.bytes;
        EXPECT_EQ(size_bucket_low(size_bucket(c.bytes)), c.low) << c.bytes;
    }
}

// Seven files: one from kIn2004, two in d within the last two months, one over a year back, one
// over two years back, one in the future and one without a time; files and bytes cover all seven
// (100 + 1000 + ... + 6000 = 21100), while future and undated get their own buckets.
TEST_F(AgeStatsTest, YearsMonthsFutureAndUndated) {
    KindsTree t;
    const uint64_t d = t.dir(0, "d");
    const uint64_t old = t.file(0, "letter.txt", 100, kIn2004);
    t.file(d, "a", 1000, kNow - 2 * kDay);         // June 2026
    t.file(d, "b", 2000, kNow - 40 * kDay);        // May 2026
    t.file(0, "c", 3000, kNow - 500 * kDay);       // January 2025
    t.file(0, "e", 4000, kNow - 800 * kDay);       // April 2024: before the months
    t.file(0, "future", 5000, kNow + 30 * kDay);
    t.file(0, "undated", 6000);
    const AgeStats s = build_age_stats(t.tree, 0, SizeMode::FileSize, nullptr, kNow);

    EXPECT_EQ(s.files, 7u);
    EXPECT_EQ(s.bytes, 21100u);
    EXPECT_EQ(s.future, (AgeBucket{1, 5000}));
    EXPECT_EQ(s.undated, (AgeBucket{1, 6000}));
    // Year bars appear only for years with files, in ascending order; 2026 sums a and b, giving 2
    // files and 3000 bytes.
    const std::vector<AgeBar> years = {{2004, 0, {1, 100}},
                                       {2024, 0, {1, 4000}},
                                       {2025, 0, {1, 3000}},
                                       {2026, 0, {2, 3000}}};
    EXPECT_EQ(s.years, years);
    // The 24 months are July 2024 to June 2026; April 2024 is before them.
    ASSERT_EQ(s.months.size(), 24u);
    EXPECT_EQ(s.months.front().year, 2024);
    EXPECT_EQ(s.months.front().month, 7);
    EXPECT_EQ(s.months.back().year, 2026);
    EXPECT_EQ(s.months.back().month, 6);
    EXPECT_EQ(s.months.back().files, (AgeBucket{1, 1000}));
    // With index 23 as June 2026, index 22 is May 2026 (file b), and index 6 counts forward from
    // July 2024 at index 0.
    EXPECT_EQ(s.months[22].files, (AgeBucket{1, 2000}));
    EXPECT_EQ(s.months[6].files, (AgeBucket{1, 3000}));  // January 2025
    // Only years with files before the first of the 24 months are kept here, so 2025 and 2026,
    // covered by months, are absent.
    const std::vector<AgeBar> older = {{2004, 0, {1, 100}}, {2024, 0, {1, 4000}}};
    EXPECT_EQ(s.older_years, older);

    // A bar's files.
    EXPECT_EQ(build_age_list(t.tree, 0, {AgeSelection::Kind::Year, 2004}, SizeMode::FileSize,
                             nullptr, kNow),
              (std::vector<NodeIndex>{static_cast<NodeIndex>(old)}));
    // The year list finds a and b through the subfolder d.
    EXPECT_EQ(build_age_list(t.tree, 0, {AgeSelection::Kind::Year, 2026}, SizeMode::FileSize,
                             nullptr, kNow)
                  .size(),
              2u);
    EXPECT_EQ(build_age_list(t.tree, 0, {AgeSelection::Kind::Month, 2026, 5}, SizeMode::FileSize,
                             nullptr, kNow)
                  .size(),
              1u);
    // Lists start from the folder given: the future file sits at the root, so listing from d finds
    // nothing.
    EXPECT_EQ(build_age_list(t.tree, d, {AgeSelection::Kind::Future}, SizeMode::FileSize, nullptr,
                             kNow)
                  .size(),
              0u);
    EXPECT_EQ(build_age_list(t.tree, 0, {AgeSelection::Kind::Undated}, SizeMode::FileSize,
                             nullptr, kNow)
                  .size(),
              1u);
    // A SizeBucket selection uses only its last field; 3000 and 4000 both fall in [2048, 4096), so
    // two files match, while 2000 falls in the bucket below.
    const AgeSelection bucket{AgeSelection::Kind::SizeBucket, 0, 0, size_bucket(3000)};
    EXPECT_EQ(build_age_list(t.tree, 0, bucket, SizeMode::FileSize, nullptr, kNow).size(), 2u);
}

TEST_F(AgeStatsTest, MonthsFollowTheLocalZone) {
    // 2026-05-31 23:30 UTC is already June in Berlin.
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin"))
        GTEST_SKIP() << "no time zone data (tzdata) on this machine";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    KindsTree t;
    // In UTC this time is still May, so finding it in the last month, June, shows months follow
    // TZ.
    t.file(0, "late", 10, 1780270200);
    const AgeStats s = build_age_stats(t.tree, 0, SizeMode::FileSize, nullptr, kNow);
    EXPECT_EQ(s.months.back().files.count, 1u);
}

// Nearest rank takes the value at rank ceil(p*n/100) of the sorted sizes: for 10, 20, ..., 1000,
// p50 is the 50th (500) and p99 the 99th (990); a single file is every percentile.
TEST_F(AgeStatsTest, PercentilesByNearestRank) {
    KindsTree t;
    for (uint64_t i = 1; i <= 100; ++i) t.file(0, "f" + std::to_string(i), i * 10, kIn2004);
    const AgeStats s = build_age_stats(t.tree, 0, SizeMode::FileSize, nullptr, kNow);
    EXPECT_EQ(s.p50, 500u);
    EXPECT_EQ(s.p90, 900u);
    EXPECT_EQ(s.p99, 990u);
    KindsTree one;
    one.file(0, "only", 7, kIn2004);
    const AgeStats single = build_age_stats(one.tree, 0, SizeMode::FileSize, nullptr, kNow);
    EXPECT_EQ(single.p50, 7u);
    EXPECT_EQ(single.p99, 7u);
    // With current 99, which holds none of these files, the stats are zero instead of failing.
    const AgeStats none = build_age_stats(one.tree, 99, SizeMode::FileSize, nullptr, kNow);
    EXPECT_EQ(none.files, 0u);
    EXPECT_EQ(none.p50, 0u);
}

// The bucket and the bytes both follow the size mode: in FileSize the apparent size, in DiskSize
// the allocated size (4096 and 8192 here); the empty file lands in bucket 0.
TEST_F(AgeStatsTest, SizeHistogramInTheSizeMode) {
    KindsTree t;
    t.file(0, "empty", 0, kIn2004);
    t.file(0, "small", 100, kIn2004);  // 4 KiB on disk
    t.file(0, "big", 5000, kIn2004);   // 8 KiB on disk
    const AgeStats apparent = build_age_stats(t.tree, 0, SizeMode::FileSize, nullptr, kNow);
    EXPECT_EQ(apparent.sizes[0], (AgeBucket{1, 0}));
    EXPECT_EQ(apparent.sizes[size_bucket(100)], (AgeBucket{1, 100}));
    EXPECT_EQ(apparent.sizes[size_bucket(5000)], (AgeBucket{1, 5000}));
    const AgeStats disk = build_age_stats(t.tree, 0, SizeMode::DiskSize, nullptr, kNow);
    EXPECT_EQ(disk.sizes[size_bucket(4096)], (AgeBucket{1, 4096}));
    EXPECT_EQ(disk.sizes[size_bucket(8192)], (AgeBucket{1, 8192}));
}

// The range spans files at any depth below the folder: a's range reaches x inside b, the undated z
// does not change it, and a folder with no files gives nullopt.
TEST(ModificationRange, FilesOnlyAtAnyDepth) {
    KindsTree t;
    const uint64_t a = t.dir(0, "a");
    const uint64_t b = t.dir(a, "b");
    t.file(b, "x", 1, kIn2004);
    t.file(a, "y", 1, kNow);
    t.file(a, "z", 1);
    const uint64_t empty = t.dir(0, "empty");
    EXPECT_EQ(modification_range(t.tree, a), (ModificationRange{kIn2004, kNow}));
    EXPECT_EQ(modification_range(t.tree, b), (ModificationRange{kIn2004, kIn2004}));
    EXPECT_EQ(modification_range(t.tree, empty), std::nullopt);
}

}  // namespace
}  // namespace vellora

namespace vellora {
namespace {

// Forty files alternate between root and d, forty days apart with sizes i * 300; stepping with a
// budget of 4 until step returns true must match the one-call build.
TEST_F(AgeStatsTest, StepsGiveTheSameHistograms) {
    KindsTree t;
    const uint64_t d = t.dir(0, "d");
    for (int i = 0; i < 40; ++i)
        t.file(i % 2 ? d : 0, "f" + std::to_string(i), static_cast<uint64_t>(i) * 300,
               kNow - i * 40 * kDay);
    AgeStatsBuilder builder(t.tree, 0, SizeMode::FileSize, kNow);
    while (!builder.step(t.tree, 4)) {
    }
    // finish is called on an rvalue, so the builder is moved from and not used again.
    const AgeStats stepped = std::move(builder).finish();
    const AgeStats whole = build_age_stats(t.tree, 0, SizeMode::FileSize, nullptr, kNow);
    EXPECT_EQ(stepped.years, whole.years);
    EXPECT_EQ(stepped.months, whole.months);
    EXPECT_EQ(stepped.older_years, whole.older_years);
    EXPECT_EQ(stepped.sizes, whole.sizes);
    EXPECT_EQ(stepped.p90, whole.p90);
    EXPECT_EQ(stepped.files, 40u);
}

}  // namespace
}  // namespace vellora
