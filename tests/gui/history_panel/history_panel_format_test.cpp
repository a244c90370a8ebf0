// Display helpers of saved scans: counts, times, day groups, titles, search.
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "filters/filters.h"
#include "gui/history_panel/history_format.h"
#include "i18n/i18n.h"

namespace vellora {
namespace {

// Runs a test in a fixed time zone (POSIX rule, no zone database needed).
class LocalZone : public ::testing::Test {
  protected:
    // tzset makes the C library read TZ again, so the local-time conversions that follow use the
    // zone that was just set.
    void use_zone(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Copies the current TZ before any setenv runs, because the pointer that getenv returns may
    // not stay valid after later environment changes. Every test then starts in UTC, where a local
    // day is exactly kDay seconds long.
    void SetUp() override {
        const char* old = std::getenv("TZ");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        use_zone("UTC0");
    }
    // An unset TZ is restored by unsetting it, not by setting a value. tzset then runs again, so
    // later tests in the same process see the restored zone.
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

  private:
    // nullopt records that TZ was not set before the test.
    std::optional<std::string> saved_;
};

// 2025-03-12 10:00:00 UTC, a Wednesday.
constexpr int64_t kNow = 1741773600;
constexpr int64_t kHour = 3600;
// Only fixed-offset zones are used here, so every day is 86400 seconds and these constants add
// without drift.
constexpr int64_t kDay = 24 * kHour;

Timestamp at(int64_t secs) {
    return Timestamp{secs, 0};
}

const Translations& english() {
    return translations_for(Language::English);
}
const Translations& german() {
    return translations_for(Language::German);
}

// kNow is 10:00 UTC, so kNow - 10 h is 00:00, the first second of today, and one second earlier
// falls on yesterday. Differences of 2 to 6 days count as ThisWeek, and 7 days or more count as
// Earlier. A time after now still counts as Today, with a difference of 0.
TEST_F(LocalZone, DayGroupsFollowLocalCalendarDays) {
    // Each case holds a time, its expected group and its expected count of local calendar days
    // before kNow.
    const struct {
        int64_t then;
        DayGroup group;
        int64_t days;
    } cases[] = {
        {kNow - kHour, DayGroup::Today, 0},
        {kNow - 10 * kHour, DayGroup::Today, 0},          // 00:00 the same day
        {kNow - 10 * kHour - 1, DayGroup::Yesterday, 1},  // 23:59:59 the day before
        {kNow - 25 * kHour, DayGroup::Yesterday, 1},
        {kNow - 2 * kDay, DayGroup::ThisWeek, 2},
        {kNow - 6 * kDay, DayGroup::ThisWeek, 6},
        {kNow - 7 * kDay, DayGroup::Earlier, 7},
        {kNow - 400 * kDay, DayGroup::Earlier, 400},
        {kNow + 3 * kDay, DayGroup::Today, 0},  // a clock set back: still today
    };
    for (const auto& c : cases) {
        // The failing time is streamed so the broken case can be named.
        EXPECT_EQ(day_group(at(c.then), at(kNow)), c.group) << c.then;
        EXPECT_EQ(local_day_difference(at(c.then), at(kNow)), c.days) << c.then;
    }
}

TEST_F(LocalZone, TheLocalZoneDecidesTheDay) {
    // 2025-03-12 01:00 in UTC+3 is 22:00 UTC on the 11th.
    use_zone("XYZ-3");
    // In XYZ-3 (POSIX signs are inverted, so local time is UTC+3), now is 01:00 on the 12th. Two
    // hours earlier is 23:00 on the 11th, so the same pair of instants is Yesterday there.
    const int64_t now = kNow - 12 * kHour;  // 01:00 local, 22:00 UTC the day before
    EXPECT_EQ(day_group(at(now - 2 * kHour), at(now)), DayGroup::Yesterday);
    EXPECT_EQ(relative_time(english(), at(now - 2 * kHour), at(now)), "Yesterday, 23:00");
    use_zone("UTC0");
    // In UTC both instants are on the 11th (20:00 and 22:00), so the group changes to Today.
    EXPECT_EQ(day_group(at(now - 2 * kHour), at(now)), DayGroup::Today);
}

// kNow - 20 h is 14:00 on the 11th. kNow - 10 d 5 h 30 min is 04:30 on 2 March: English writes it
// month first and German day first. Only in the dated range does the welcome screen's form drop
// the clock time.
TEST_F(LocalZone, RelativeTimeInEachRange) {
    const struct {
        int64_t then;
        const Translations* t;
        const char* expected;
        const char* recent;  // the welcome screen's form
    } cases[] = {
        {kNow - kHour, &english(), "Today, 09:00", "Today, 09:00"},
        {kNow - 20 * kHour, &english(), "Yesterday, 14:00", "Yesterday, 14:00"},
        {kNow - 3 * kDay, &english(), "3 days ago", "3 days ago"},
        {kNow - 3 * kDay, &german(), "vor 3 Tagen", "vor 3 Tagen"},
        // Older scans show the date in the language's order.
        {kNow - 10 * kDay - 5 * kHour - 30 * 60, &english(), "03/02/2025, 04:30", "03/02/2025"},
        {kNow - 10 * kDay - 5 * kHour - 30 * 60, &german(), "02.03.2025, 04:30", "02.03.2025"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(relative_time(*c.t, at(c.then), at(kNow)), c.expected);
        EXPECT_EQ(recent_scan_time(*c.t, at(c.then), at(kNow)), c.recent);
    }
}

// The id is built from path before path is moved into root_path. Reversing these two lines would
// build the id from a moved-from string.
HistoryEntry entry(std::string path, int64_t when, std::optional<FilesystemInfo> fs = {}) {
    HistoryEntry e;
    e.id = "id-" + path;
    e.root_path = std::move(path);
    e.scan_time = at(when);
    e.fs_info = std::move(fs);
    return e;
}

// For "/", the title uses the volume name, then the device name when the volume name is blank,
// then the filesystem type in capitals, then "/" alone. Other paths are shown as they are, and a
// byte that is not valid UTF-8 becomes the UTF-8 replacement character.
TEST(EntryTitle, RootScansAreNamedAfterTheirFilesystem) {
    FilesystemInfo labelled;
    labelled.fs_type = "ext4";
    labelled.volume_name = "Data";
    labelled.device_name = "sda1";
    // Each FilesystemInfo below copies the one before it and removes one more source, stepping
    // down the order of preference.
    FilesystemInfo device = labelled;
    device.volume_name = "";
    FilesystemInfo bare = device;
    bare.device_name.reset();
    FilesystemInfo nothing;
    const struct {
        HistoryEntry e;
        const char* title;
    } cases[] = {
        {entry("/home/ann/photos", 0), "/home/ann/photos"},
        {entry("/", 0, labelled), "Data /"},
        {entry("/", 0, device), "sda1 /"},
        {entry("/", 0, bare), "EXT4 /"},
        {entry("/", 0, nothing), "/"},
        {entry("/", 0), "/"},
        {entry("/srv/\xFF", 0), "/srv/\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(entry_title(c.e), c.title) << c.e.root_path;
}

// The tail kept is the longest one that fits with "...". At width 10 there are 7 units left,
// giving "/photos". At width 9 there are 6 units left, giving "photos". At width 3 or 1 only "..."
// remains, even when it is wider than the limit.
TEST(EntryTitle, WideTitlesLoseTheirStart) {
    // One unit per byte keeps the arithmetic visible.
    const auto width = [](std::string_view s) { return static_cast<float>(s.size()); };
    EXPECT_EQ(shorten_from_left("/a/b/c", 6, width), "/a/b/c");
    EXPECT_EQ(shorten_from_left("/home/ann/photos", 10, width), ".../photos");
    EXPECT_EQ(shorten_from_left("/home/ann/photos", 9, width), "...photos");
    EXPECT_EQ(shorten_from_left("/home/ann/photos", 3, width), "...");
    EXPECT_EQ(shorten_from_left("/home/ann/photos", 1, width), "...");
    // A two-byte character is kept whole or not at all.
    EXPECT_EQ(shorten_from_left("/xx/\xD0\x96yz", 6, width), "...yz");
    EXPECT_EQ(shorten_from_left("/xx/\xD0\x96yz", 7, width), "...\xD0\x96yz");
}

// Titles of up to 70 bytes are unchanged. A 71-byte title keeps its last 67 bytes behind "...".
TEST(RecentTitle, LongTitlesKeepTheirLast67Bytes) {
    const std::string seventy(70, 'a');
    EXPECT_EQ(shorten_recent_title(seventy), seventy);
    const std::string seventy_one = "b" + seventy;
    EXPECT_EQ(shorten_recent_title(seventy_one), "..." + std::string(67, 'a'));
    // The cut falls inside "Ж" (two bytes): it moves on to the next character.
    const std::string cyrillic = std::string(4, 'c') + "\xD0\x96" + std::string(66, 'd');
    // The string is 4 + 2 + 66 = 72 bytes. Its last 67 bytes would begin on Ж's second byte, so
    // only the 66 'd' bytes remain.
    EXPECT_EQ(shorten_recent_title(cyrillic), "..." + std::string(66, 'd'));
}

// Matching ignores case in both path and title, so "BACKUP /" finds the title "Backup /". Accents
// are not stripped: "lodz" does not find "ŁÓDŹ".
TEST(HistorySearch, MatchesPathOrTitleIgnoringCase) {
    FilesystemInfo fs;
    fs.volume_name = "Backup";
    const HistoryEntry photos = entry("/home/ann/Photos", 0);
    const HistoryEntry root = entry("/", 0, fs);
    const HistoryEntry cyr = entry("/srv/Документы", 0);
    const HistoryEntry polish = entry("/mnt/ŁÓDŹ", 0);
    // Letters outside the scripts of the interface's languages fold as the
    // filters fold them.
    const HistoryEntry armenian = entry("/srv/ԱՐԽԻՎ", 0);
    const HistoryEntry latin_b = entry("/srv/ǍRCHIVE", 0);
    const struct {
        const HistoryEntry* e;
        const char* search;
        bool matches;
    } cases[] = {
        {&photos, "", true},        {&photos, "PHOTOS", true}, {&photos, "ann/ph", true},
        {&photos, "videos", false}, {&root, "backup", true},   {&root, "BACKUP /", true},
        {&cyr, "ДОКУМЕНТЫ", true},  {&cyr, "документы", true}, {&polish, "łódź", true},
        {&polish, "lodz", false},   {&armenian, "արխիվ", true}, {&latin_b, "ǎrchive", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(history_matches(*c.e, c.search), c.matches)
            << c.e->root_path << " / " << c.search;
        // An empty search has no counterpart filter pattern to compare against.
        if (*c.search == '\0') continue;
        const std::string pattern = std::string("*") + c.search + "*";
        // Wrapping the search in "*" must give the same answer from the filters. The root entry is
        // the exception: it matched only through its title, which its path "/" does not contain.
        EXPECT_EQ(glob_match(pattern, c.e->root_path), c.e != &root && c.matches)
            << "the filters fold " << c.e->root_path << " as the search does";
    }
}

// Rows keep the entries' own order and refer to them by index. A heading goes on a row whose group
// differs from the previous listed row's group. That is why the out-of-order entry 5 gets a second
// Today heading after Earlier.
TEST_F(LocalZone, RowsAreFilteredAndHeadedByDay) {
    const std::vector<HistoryEntry> entries = {
        entry("/today/a", kNow - kHour),
        entry("/today/b", kNow - 2 * kHour),
        entry("/yesterday", kNow - 20 * kHour),
        entry("/week/a", kNow - 3 * kDay),
        entry("/old", kNow - 30 * kDay),
        entry("/today/late", kNow - 3 * kHour),  // out of order
    };
    const std::vector<HistoryListRow> all = history_rows(entries, "", at(kNow));
    const std::vector<std::pair<size_t, std::optional<DayGroup>>> expected = {
        {0, DayGroup::Today},    {1, std::nullopt},      {2, DayGroup::Yesterday},
        {3, DayGroup::ThisWeek}, {4, DayGroup::Earlier}, {5, DayGroup::Today},
    };
    // ASSERT stops the test here, so the loop below never indexes past either vector.
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].entry, expected[i].first);
        EXPECT_EQ(all[i].heading, expected[i].second) << i;
    }

    // Filtering first: the heading goes with the first listed row of a day.
    const std::vector<HistoryListRow> found = history_rows(entries, "TODAY/B", at(kNow));
    ASSERT_EQ(found.size(), 1u);
    // Entry 1 heads the list once entry 0 is filtered out, so it carries the Today heading itself.
    EXPECT_EQ(found[0].entry, 1u);
    EXPECT_EQ(found[0].heading, DayGroup::Today);
    EXPECT_TRUE(history_rows(entries, "nowhere", at(kNow)).empty());
    EXPECT_STREQ(day_group_label(english(), DayGroup::ThisWeek), "This Week");
}

}  // namespace
}  // namespace vellora
