// The history panel in frames: rows, search, delete and clear requests.
#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/history_panel/history_panel.h"

namespace vellora {
namespace {

using test::Harness;

// The same instant as the formatting tests: 10:00 UTC.
constexpr int64_t kNow = 1741773600;  // 2025-03-12 10:00 UTC
constexpr float kScreenW = 1200;
// The panel is 400 wide and lies against the right edge of a 1200-wide screen, so its left side is
// at 800.
constexpr float kPanelLeft = kScreenW - 400;
constexpr float kRowLeft = kPanelLeft + 12 + 16;
// Rows span from 828 to 1172.
constexpr float kRowRight = kRowLeft + 400 - 24 - 32;
constexpr float kListTop = 108;
// A heading takes 26 in height before the first row under it.
constexpr float kHeading = 8 + 18;  // space, heading text and space

HistoryEntry entry(const std::string& id, const std::string& path, int64_t ago) {
    HistoryEntry e;
    e.id = id;
    e.root_path = path;
    e.scan_time = Timestamp{kNow - ago, 0};
    e.total_size = 2048;
    e.file_count = 1000;
    e.dir_count = 3;
    return e;
}

// Opens the panel over a history of three scans of today and one older.
void open_with_entries(Harness& h) {
    // The clock is pinned so that the day groups, and with them row positions, do not depend on
    // the real date.
    history_panel_view().clock = [] { return Timestamp{kNow, 0}; };
    auto& entries = h.app().history_store->entries;
    // a and b are one and two minutes old, so both sit under Today in that order; c is 30 days
    // old.
    entries = {entry("a", "/home/ann/Photos", 60), entry("b", "/srv/music", 120),
               entry("c", "/srv/video", 30 * 86400)};
    h.app().history.history_open = true;
    h.frame();
}

float row_top(size_t index_today) {
    // Rows are 88 high with a 12 gap between them. Row 1 therefore starts at 108 + 26 + 100 = 234,
    // and adding 44 reaches its vertical middle.
    return kListTop + kHeading + index_today * (88 + 12);
}

TEST(HistoryPanel, ClickingARowOpensTheScanAndClosesThePanel) {
    Harness h;
    open_with_entries(h);
    h.click(ImVec2(kRowLeft + 100, row_top(1) + 44));
    EXPECT_FALSE(h.app().history.history_open);
    // The id is not a saved scan here: the load fails with a notification.
    ASSERT_FALSE(h.app().toasts.items.empty());
    EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Error);
    EXPECT_FALSE(h.app().pending_history_delete.has_value());
}

TEST(HistoryPanel, TheTrashButtonOfAHoveredRowAsksForDeletion) {
    Harness h;
    open_with_entries(h);
    // The trash button sits 26 in from the row's right edge. Hovering comes first, and that is
    // when the danger colour appears.
    const ImVec2 trash(kRowRight - 26, row_top(0) + 44);
    h.move_to(trash);
    EXPECT_EQ(history_panel_view().history_hovered, "a");
    EXPECT_TRUE(h.drew_colour(h.app().palette.danger_strong.im()));
    h.click(trash);
    EXPECT_EQ(h.app().pending_history_delete, "a");
    EXPECT_TRUE(h.app().history.history_open);
    // A point above the list clears the hovered id.
    h.move_to(ImVec2(kPanelLeft + 200, 30));  // off the rows
    EXPECT_FALSE(history_panel_view().history_hovered.has_value());
}

TEST(HistoryPanel, SearchFiltersAndTheFooterStaysWhileTheHistoryIsNotEmpty) {
    Harness h;
    open_with_entries(h);
    h.app().history.search = "MUSIC";
    h.frame();
    // The only row left is "b", under its own heading.
    const ImVec2 trash(kRowRight - 26, row_top(0) + 44);
    h.move_to(trash);
    EXPECT_EQ(history_panel_view().history_hovered, "b");

    h.app().history.search = "nothing like it";
    h.frame();
    // The footer's clear button is still drawn when the search leaves no rows, because the history
    // itself holds entries.
    const ImVec2 clear(kPanelLeft + 200, 800 - 28);
    h.click(clear);
    EXPECT_TRUE(h.app().clear_history_requested);
}

TEST(HistoryPanel, AnEmptyHistoryHasNoFooter) {
    Harness h;
    h.app().history_store->entries.clear();
    h.app().history.history_open = true;
    h.frame();
    // An empty history draws nothing in the danger colour, and a click where the footer would be
    // sets no request.
    EXPECT_FALSE(h.drew_colour(h.app().palette.danger.im()));
    h.click(ImVec2(kPanelLeft + 200, 800 - 28));
    EXPECT_FALSE(h.app().clear_history_requested);
}

TEST(HistoryPanel, TheClearButtonOfTheSearchBoxEmptiesIt) {
    Harness h;
    open_with_entries(h);
    h.app().history.search = "srv";
    h.frame();
    // The search box starts at panel left + 16, and its clear button is 20 in from its right end
    // at 384.
    h.click(ImVec2(kPanelLeft + 16 + 368 - 20, 64 + 18));
    EXPECT_TRUE(h.app().history.search.empty());
}

TEST(HistoryPanel, TheCloseButtonClosesIt) {
    Harness h;
    open_with_entries(h);
    h.click(ImVec2(kScreenW - 12 - 16, 32));
    EXPECT_FALSE(h.app().history.history_open);
}

}  // namespace
}  // namespace vellora
