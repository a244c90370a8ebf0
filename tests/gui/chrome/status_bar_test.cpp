// The status bar: its size chips switching what the map measures, and the
// texts it builds from the tab (counts, date, duration).
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "cli/format.h"
#include "gui/harness.h"
#include "gui/chrome/status_bar.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using test::Harness;

// group_thousands puts a space before every group of three digits, counted from the right. The
// cases sit where a new group first appears (999 to 1000, 999999 to 1234567). The last case is the
// largest uint64_t: it has twenty digits, so it takes six separators.
TEST(StatusBarText, GroupsThousandsWithSpaces) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1 000"},
        {12345, "12 345"},
        {999999, "999 999"},
        {1234567, "1 234 567"},
        {18446744073709551615ull, "18 446 744 073 709 551 615"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(group_thousands(n), text) << n;
}

// A Harness is built before anything is formatted, and the first table expects the English unit.
// Then each language is switched in turn, and only the unit text is expected to change.
TEST(StatusBarText, DurationHasTwoDecimalsAndTheUnitOfTheLanguage) {
    Harness h;
    const std::pair<double, const char*> cases[] = {
        {3.27, "3.27 sec."}, {0.0, "0.00 sec."}, {0.005, "0.01 sec."}, {125.5, "125.50 sec."}};
    // The seconds are rounded to hundredths, not cut off: 0.005 gives "0.01". A value over a
    // minute stays in seconds (125.5 gives "125.50"), with no minutes and no digit grouping.
    for (const auto& [s, text] : cases) EXPECT_EQ(format_duration(s), text) << s;
    const std::pair<Language, const char*> units[] = {
        {Language::German, "3.27 Sek."},
        {Language::Russian, "3.27 \xD1\x81\xD0\xB5\xD0\xBA."},  // "сек."
        {Language::French, "3.27 s"},
        {Language::Polish, "3.27 sek."}};
    // The decimal point stays "." in every language here, and only the unit varies. The French
    // unit has no trailing dot.
    for (const auto& [language, text] : units) {
        set_language(language_holder(), language);
        EXPECT_EQ(format_duration(3.27), text);
    }
}

TEST(StatusBarText, DateIsLocalInTheLanguagesOrderWithTheTime) {
    // The current TZ is copied into a std::string because the pointer from getenv may not survive
    // the setenv calls that follow.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // setenv alone does not make the C library reread TZ, so tzset follows each change.
    // format_scan_date converts to local time, so the same instant is expected one hour later
    // under Europe/Berlin than under UTC. The format is the date, three spaces, then 24-hour time.
    EXPECT_EQ(format_scan_date(Timestamp{1797170700, 0}), "12/13/2026   14:05");
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    EXPECT_EQ(format_scan_date(Timestamp{1797170700, 0}), "12/13/2026   15:05");
    // The old TZ is set again, or removed if there was none, and tzset is run so later tests see
    // the original zone. The checks above use EXPECT rather than ASSERT, so this restore runs even
    // when they fail.
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// scan_duration gives no value while scan_started is unset, and none while scanning is true, even
// if scan_finished holds a leftover time. Otherwise it gives finished minus started in seconds:
// 3270 ms becomes 3.27. Once loaded_duration is set, it is returned instead of the clock
// difference.
TEST(StatusBarText, DurationComesFromTheHistoryOrTheScansEnds) {
    const Instant start = Clock::now();
    Tab tab;
    EXPECT_FALSE(scan_duration(tab)) << "nothing scanned";
    tab.scan_started = start;
    tab.scanning = true;
    tab.scan_finished = start + 2s;  // left over; a running scan shows none
    EXPECT_FALSE(scan_duration(tab));
    tab.scanning = false;
    tab.scan_finished = start + 3270ms;
    EXPECT_DOUBLE_EQ(*scan_duration(tab), 3.27);
    tab.loaded_duration = 12.5;
    EXPECT_DOUBLE_EQ(*scan_duration(tab), 12.5) << "a stored duration wins";
}

// Bounds of the highlighted chip: the selected size item.
std::optional<ImRect> highlighted_chip(Harness& h) {
    // The test relies on the selected chip being the only thing in the status window drawn in the
    // accent colour at alpha 56. If the highlight's colour or alpha changes, this finds nothing
    // and returns nullopt.
    const ImU32 colour = h.app().palette.accent.with_alpha(56).im();
    std::optional<ImRect> bounds;
    for (const ImDrawVert& v : h.window_vertices("##status")) {
        if (v.col != colour) continue;
        // The first matching vertex seeds a zero-size rectangle, and each later match grows it.
        if (!bounds) bounds = ImRect(v.pos, v.pos);
        bounds->Add(v.pos);
    }
    return bounds;
}

// The two files rank in opposite orders by the two measures. a.bin is 5 MiB apparent and 9 MiB on
// disk; b.bin is 7 MiB apparent and 8 MiB on disk. So the first layout item changes from node 1 to
// node 2 when the mode switches.
TEST(StatusBarSizeChips, ClickingSwitchesTheSizeModeAndLaysOutAgain) {
    test::HarnessOptions options;
    options.fake_scans = true;
    Harness h(options);
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/x", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    const uint64_t id = scan.scan_id;
    for (auto& m : std::vector<ScanMessage>{
             ScanMessage::dir_started(id, 0, NO_PARENT, "x"),
             ScanMessage::file_scanned(id, 1, 0, 5 << 20, 9 << 20, std::nullopt, "a.bin"),
             ScanMessage::file_scanned(id, 2, 0, 7 << 20, 8 << 20, std::nullopt, "b.bin"),
             ScanMessage::dir_finished(id, 0, 2), ScanMessage::scan_finished(id)}) {
        scan.channel->messages.push_back(m);
    }
    // The first frame takes in the queued scan messages. The toasts are then cleared, and thirty
    // more frames pass before the chip highlight is measured.
    h.frame();
    h.app().toasts.items.clear();
    for (int i = 0; i < 30; ++i) h.frame();
    ASSERT_EQ(tab.view.size_mode, SizeMode::DiskSize);
    // By disk size, a.bin (9 MiB) beats b.bin (8 MiB), so a.bin is expected as the first item.
    ASSERT_EQ(tab.view.layout.layout.front().node, 1u) << "a.bin is larger on disk";

    const auto disk_chip = highlighted_chip(h);
    ASSERT_TRUE(disk_chip);
    const float y = disk_chip->GetCenter().y;
    // The click lands 40 px left of the disk chip's left edge. The mode changes on the click
    // itself, before any further frame is drawn.
    h.click(ImVec2(disk_chip->Min.x - 40, y));  // the apparent-size chip, left of the "|"
    EXPECT_EQ(tab.view.size_mode, SizeMode::FileSize);
    h.frame();
    // After one frame the layout uses apparent sizes. b.bin's 7 << 20 = 7340032 bytes is now
    // first, and the item's size holds that apparent value.
    EXPECT_EQ(tab.view.layout.layout.front().node, 2u) << "b.bin is larger in apparent size";
    EXPECT_EQ(tab.view.layout.layout.front().size, double(7 << 20));
    for (int i = 0; i < 20; ++i) h.frame();
    const auto file_chip = highlighted_chip(h);
    ASSERT_TRUE(file_chip);
    EXPECT_LT(file_chip->Max.x, disk_chip->Min.x) << "the highlight moved to the left chip";

    h.click(disk_chip->GetCenter());
    EXPECT_EQ(tab.view.size_mode, SizeMode::DiskSize);
    // Clicking the chip that is already selected keeps DiskSize, and the next layout again begins
    // with node 1.
    h.click(disk_chip->GetCenter());  // again: nothing changes
    EXPECT_EQ(tab.view.size_mode, SizeMode::DiskSize);
    h.frame();
    EXPECT_EQ(tab.view.layout.layout.front().node, 1u);
}

}  // namespace
}  // namespace vellora
