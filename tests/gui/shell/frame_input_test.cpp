// When the frame asks for the next one, and where a press ends: frames while
// any tab scans, none while the history panel or a dialog merely sits there,
// and presses spent on a dialog or on dismissing the history panel.
#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "gui/views/treemap/treemap_view.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using test::fake_scans;
using test::Harness;

constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kAlpha = 1;  // a folder of two files, most of the map

// root "data": alpha/{a1, a2}, notes.txt.
void fill_scan(Harness& h, const Harness::FakeScan& scan) {
    const uint64_t id = scan.scan_id;
    for (const ScanMessage& m : {
             ScanMessage::dir_started(id, 0, NO_PARENT, "data"),
             ScanMessage::dir_started(id, kAlpha, 0, "alpha"),
             ScanMessage::file_scanned(id, 2, kAlpha, 60 * kMiB, 60 * kMiB, std::nullopt, "a1"),
             ScanMessage::file_scanned(id, 3, kAlpha, 20 * kMiB, 20 * kMiB, std::nullopt, "a2"),
             ScanMessage::dir_finished(id, kAlpha, 2),
             ScanMessage::file_scanned(id, 4, 0, 10 * kMiB, 10 * kMiB, std::nullopt, "notes"),
             ScanMessage::dir_finished(id, 0, 2),
             ScanMessage::scan_finished(id),
         }) {
        scan.channel->messages.push_back(m);
    }
    (void)h;
}

Tab& scanned_tab(Harness& h) {
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/data", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    fill_scan(h, h.fake_scans().back());
    h.frame();
    h.app().toasts.items.clear();  // the completion notice would keep frames coming
    h.frame();
    return tab;
}

ImVec2 centre_of(const Tab& tab, uint64_t node) {
    for (const LayoutItem& item : tab.view.layout.layout) {
        if (item.node == node) {
            return ImVec2((item.rect.min_x + item.rect.max_x) / 2,
                          (item.rect.min_y + item.rect.max_y) / 2);
        }
    }
    ADD_FAILURE() << "node " << node << " is not laid out";
    return ImVec2(-1, -1);
}

void wait(Harness& h, std::chrono::milliseconds span) {
    for (auto passed = 0ms; passed < span; passed += 16ms) h.frame();
}

bool tooltip_shown(const Harness& h) {
    return !h.window_vertices("##Tooltip_00").empty();
}

TEST(Repaint, AnIdleHistoryPanelAsksForNoFrames) {
    Harness h;
    h.press(Key::H, true);
    ASSERT_TRUE(h.app().history.history_open);
    h.frame();  // the frame after input, as the window runs it
    EXPECT_EQ(h.frame().repaint, RepaintRequest{}) << "nothing moves: repaint only on input";
}

TEST(Repaint, AFocusedSearchFieldAsksOnlyForItsCaretToBlink) {
    Harness h;
    h.press(Key::H, true);
    const float left = 1200 - h.app().history.history_width;
    h.click(ImVec2(left + 16 + 60, 64 + 18));  // into the search field
    const RepaintRequest r = h.frame().repaint;
    ASSERT_EQ(r.kind, RepaintRequest::After);
    EXPECT_GT(r.delay, 0ms);
    EXPECT_LE(r.delay, 1210ms) << "at least once per blink period";
    EXPECT_GE(r.delay, 390ms) << "not more often than the caret changes";
}

TEST(Repaint, AScanInABackgroundTabKeepsFramesComingUntilItIsSaved) {
    Harness h(fake_scans());
    Tab& first = h.app().active();
    scan_in_tab(first, "/srv/data", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    h.frame();
    apply_tab_action(h.app(), tab_action::NewTab{}, h.now());
    ASSERT_EQ(h.app().active_tab, 1u);
    ASSERT_FALSE(h.app().active().scanning);
    EXPECT_EQ(h.frame().repaint,
              (RepaintRequest{RepaintRequest::After, std::chrono::milliseconds(100)}));

    fill_scan(h, h.fake_scans().front());
    h.frame({}, 100ms);  // the frame the request brings, with no input
    EXPECT_FALSE(h.app().tabs[0].scanning);
    ASSERT_TRUE(h.app().history_store);
    EXPECT_EQ(h.app().history_store->entries.size(), 1u) << "saved without any input";
}

TEST(ConsumedPresses, ThePressThatClosesTheHistoryPanelActsOnNothingBelow) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    const ImVec2 alpha = centre_of(tab, kAlpha);
    h.press(Key::H, true);
    ASSERT_TRUE(h.app().history.history_open);
    ASSERT_LT(alpha.x, 1200 - h.app().history.history_width);

    h.click(alpha);
    EXPECT_FALSE(h.app().history.history_open);
    wait(h, 300ms);
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty()) << "not expanded 250 ms later";
    EXPECT_FALSE(treemap_state(tab).click.pending);

    h.click(alpha);  // with the panel closed, the same click expands it
    wait(h, 300ms);
    EXPECT_TRUE(tab.view.layout.expanded_folders.contains(kAlpha));
}

TEST(ConsumedPresses, APressOnADialogDoesNotCloseTheHistoryPanelUnderIt) {
    Harness h;
    h.press(Key::H, true);
    h.app().pending_history_delete = "no-such-entry";
    h.frame();
    h.click(ImVec2(600, 400));  // the middle of the dialog, left of the panel
    EXPECT_TRUE(h.app().history.history_open);
    ASSERT_TRUE(h.app().pending_history_delete);
    h.click(ImVec2(100, 700));  // the darkened screen outside the dialog
    EXPECT_TRUE(h.app().history.history_open);
    h.press(Key::Escape);
    EXPECT_FALSE(h.app().pending_history_delete);
    EXPECT_TRUE(h.app().history.history_open) << "cancelling the dialog leaves the panel open";
}

TEST(ConsumedPresses, NothingUnderAModalDialogHoversShowsATooltipOrTakesAClick) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    const ImVec2 alpha = centre_of(tab, kAlpha);
    h.move_to(alpha);
    ASSERT_TRUE(treemap_state(tab).hovered);
    ASSERT_TRUE(tooltip_shown(h));

    tab.pending_rename = PendingRename{kAlpha, "alpha"};
    h.frame();
    EXPECT_FALSE(treemap_state(tab).hovered) << "no glow under the backdrop";
    EXPECT_FALSE(tooltip_shown(h)) << "no tooltip above the dialog, from the first frame on";
    h.move_to(ImVec2(alpha.x + 3, alpha.y + 3));
    EXPECT_FALSE(treemap_state(tab).hovered);
    EXPECT_FALSE(tooltip_shown(h));

    h.click(ImVec2(40, 700));  // on the darkened map, outside the dialog
    wait(h, 300ms);
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty());
    EXPECT_FALSE(treemap_state(tab).click.pending);
    EXPECT_TRUE(tab.pending_rename) << "the dialog stays until answered";
}

}  // namespace
}  // namespace vellora
