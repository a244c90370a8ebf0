// Tab actions, keyboard shortcuts and the frame's order of steps.
#include <gtest/gtest.h>

#include "gui/shell/app_actions.h"
#include "gui/harness.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

using test::fake_scans;
using test::toast_texts;

void open_tabs(Harness& h, size_t count) {
    while (h.app().tabs.size() < count) h.press(Key::T, true);
}

// Gives every tab a distinct folder so that moves are visible.
void name_tabs(AppState& app) {
    for (size_t i = 0; i < app.tabs.size(); ++i) app.tabs[i].root_path = "/t" + std::to_string(i);
}

TEST(TabActions, NewTabStopsAtTheLimit) {
    Harness h;
    open_tabs(h, MAX_TABS);
    EXPECT_EQ(h.app().tabs.size(), MAX_TABS);
    EXPECT_EQ(h.app().active_tab, MAX_TABS - 1);
    h.app().active_tab = 2;
    h.press(Key::T, true);
    EXPECT_EQ(h.app().tabs.size(), MAX_TABS);
    apply_tab_action(h.app(), tab_action::NewTab{}, h.now());
    EXPECT_EQ(h.app().tabs.size(), MAX_TABS);
    EXPECT_EQ(h.app().active_tab, 2u);
    // Asking for an eleventh says why nothing opens.
    ASSERT_FALSE(toast_texts(h.app()).empty());
    EXPECT_EQ(toast_texts(h.app()).back(),
              "Ten tabs are open, the most there can be: close one to open another");
}

TEST(TabActions, CloseKeepsTheShownTabWherePossible) {
    const struct {
        size_t tabs;
        size_t active;
        size_t close;
        size_t expected_active;
        const char* expected_shown;  // root path of the tab shown afterwards
    } cases[] = {
        {4, 2, 0, 1, "/t2"},  // left of the active one: same tab stays shown
        {4, 2, 3, 2, "/t2"},  // right of it: unchanged
        {4, 2, 2, 2, "/t3"},  // the active one: its right neighbour moves in
        {4, 3, 3, 2, "/t2"},  // the active last one: the new last one
        {4, 1, 7, 1, "/t1"},  // not a tab: nothing
    };
    for (const auto& c : cases) {
        Harness h;
        open_tabs(h, c.tabs);
        name_tabs(h.app());
        h.app().active_tab = c.active;
        apply_tab_action(h.app(), tab_action::Close{c.close}, h.now());
        EXPECT_EQ(h.app().active_tab, c.expected_active) << "close " << c.close;
        EXPECT_EQ(h.app().active().root_path, std::optional<std::string>(c.expected_shown))
            << "close " << c.close;
    }
}

TEST(TabActions, ClosingTheOnlyTabLeavesANewEmptyOne) {
    Harness h(fake_scans());
    scan_in_tab(h.app().active(), "/somewhere", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    h.press(Key::W, true);
    ASSERT_EQ(h.app().tabs.size(), 1u);
    EXPECT_TRUE(tab_is_empty(h.app().active()));
    EXPECT_FALSE(h.app().active().scanning);
    EXPECT_TRUE(h.fake_scans()[0].channel->cancelled);
}

TEST(TabActions, SelectOutOfRangeDoesNothing) {
    Harness h;
    open_tabs(h, 3);
    apply_tab_action(h.app(), tab_action::Select{1}, h.now());
    EXPECT_EQ(h.app().active_tab, 1u);
    apply_tab_action(h.app(), tab_action::Select{3}, h.now());
    EXPECT_EQ(h.app().active_tab, 1u);
}

TEST(Shortcuts, DigitsSelectExistingTabsOnly) {
    Harness h;
    open_tabs(h, 3);
    h.press(Key::Num1, true);
    EXPECT_EQ(h.app().active_tab, 0u);
    h.press(Key::Num3, true);
    EXPECT_EQ(h.app().active_tab, 2u);
    h.press(Key::Num5, true);
    EXPECT_EQ(h.app().active_tab, 2u);
    h.press(Key::Num2);  // without Ctrl: nothing
    EXPECT_EQ(h.app().active_tab, 2u);
}

TEST(Shortcuts, BracketsCycleThroughTabsAndWrap) {
    Harness h;
    open_tabs(h, 3);  // active is the last one
    h.press(Key::RightBracket, true, true);
    EXPECT_EQ(h.app().active_tab, 0u);
    h.press(Key::LeftBracket, true, true);
    EXPECT_EQ(h.app().active_tab, 2u);
    h.press(Key::LeftBracket, true, true);
    EXPECT_EQ(h.app().active_tab, 1u);
    h.press(Key::RightBracket, true);  // Shift is part of the shortcut
    EXPECT_EQ(h.app().active_tab, 1u);
}

TEST(Shortcuts, TheLastTabShortcutCheckedWins) {
    Harness h;
    open_tabs(h, 3);
    h.app().active_tab = 1;
    FrameInput input;
    input.keys = {{Key::Num1, true}, {Key::W, true}, {Key::T, true}};
    h.frame(input);
    // Checked in the order T, W, digits: Ctrl+1 wins, nothing is closed or added.
    EXPECT_EQ(h.app().tabs.size(), 3u);
    EXPECT_EQ(h.app().active_tab, 0u);
    input.keys = {{Key::W, true}, {Key::T, true}};
    h.frame(input);  // W is checked after T
    EXPECT_EQ(h.app().tabs.size(), 2u);
}

TEST(Shortcuts, HistoryToggleAndRescanNeedNoTabAction) {
    Harness h(fake_scans());
    h.press(Key::H, true);
    EXPECT_TRUE(h.app().history.history_open);
    h.press(Key::H, true);
    EXPECT_FALSE(h.app().history.history_open);

    h.press(Key::R, true);  // an empty tab has nothing to rescan
    EXPECT_TRUE(h.fake_scans().empty());
    EXPECT_TRUE(h.app().toasts.items.empty());

    h.app().active().root_path = "/data";
    h.press(Key::R, true);
    ASSERT_EQ(h.fake_scans().size(), 1u);
    EXPECT_EQ(h.fake_scans()[0].path, "/data");
    EXPECT_TRUE(h.app().active().scanning);
    EXPECT_EQ(toast_texts(h.app()), std::vector<std::string>{"Rescanning..."});
}

TEST(Shortcuts, EscapeAndBackspaceGoBackOneLevel) {
    Harness h(fake_scans());
    h.app().active().root_path = "/r";
    scan_in_tab(h.app().active(), "/r", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& channel = *h.fake_scans()[0].channel;
    const uint64_t id = h.fake_scans()[0].scan_id;
    channel.messages.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, "r"));
    channel.messages.push_back(ScanMessage::dir_started(id, 1, 0, "a"));
    channel.messages.push_back(ScanMessage::dir_started(id, 2, 1, "b"));
    h.frame();
    Tab& tab = h.app().active();
    navigate(tab, 1, h.now());
    navigate(tab, 2, h.now());
    navigate(tab, 2 + 40, h.now());  // not a node: ignored
    EXPECT_EQ(tab.back_stack.size(), 2u);
    h.press(Key::Escape);
    EXPECT_EQ(tab.current, 1u);
    h.press(Key::Backspace, true);  // any modifiers
    EXPECT_EQ(tab.current, 0u);
    h.press(Key::Escape);  // nothing left: stays
    EXPECT_EQ(tab.current, 0u);
}

// Esc goes to the parent of the shown folder even when the folder was
// reached by a jump from higher up; the history of visited folders is kept
// for Alt+Left and Alt+Right, and a key that closes a dialog does only that.
TEST(Shortcuts, EscapeGoesUpAndAltArrowsWalkTheHistory) {
    Harness h(fake_scans());
    scan_in_tab(h.app().active(), "/r", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& channel = *h.fake_scans()[0].channel;
    const uint64_t id = h.fake_scans()[0].scan_id;
    channel.messages.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, "r"));
    channel.messages.push_back(ScanMessage::dir_started(id, 1, 0, "a"));
    channel.messages.push_back(ScanMessage::dir_started(id, 2, 1, "b"));
    h.frame();
    Tab& tab = h.app().active();
    navigate(tab, 2, h.now());  // straight from the root, as a breadcrumb or the lists do
    h.press(Key::Escape);
    EXPECT_EQ(tab.current, 1u) << "the parent, not the folder visited before";
    h.press(Key::Left, false, false, true);
    EXPECT_EQ(tab.current, 2u);
    h.press(Key::Left, false, false, true);
    EXPECT_EQ(tab.current, 0u);
    h.press(Key::Left, false, false, true);  // nothing further back
    EXPECT_EQ(tab.current, 0u);
    h.press(Key::Right, false, false, true);
    EXPECT_EQ(tab.current, 2u);
    h.press(Key::Right, false, false, true);
    EXPECT_EQ(tab.current, 1u);
    h.press(Key::Left);  // without Alt the arrows do not walk the history
    EXPECT_EQ(tab.current, 1u);

    // Escape closes the rename dialog and leaves the folder shown.
    tab.pending_rename = PendingRename{2, "b"};
    h.frame();
    h.press(Key::Escape);
    EXPECT_FALSE(tab.pending_rename.has_value());
    EXPECT_EQ(tab.current, 1u);
    // It closes an open context menu alone, too.
    tab.view.context_target = ContextTarget{2, 10, 10};
    h.press(Key::Escape);
    EXPECT_FALSE(tab.view.context_target.has_value());
    EXPECT_EQ(tab.current, 1u);
}

TEST(FrameOrder, CompletionIsAnnouncedBeforeTheChoosersFolderStartsAScan) {
    Harness h(fake_scans());
    const test::TempDir folder;
    // A running scan in the active tab whose end arrives with this frame…
    h.app().active().root_path = "/first";
    scan_in_tab(h.app().active(), "/first", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    for (auto& m : test::small_scan_messages(h.fake_scans()[0].scan_id, "first", 2)) {
        h.fake_scans()[0].channel->messages.push_back(std::move(m));
    }
    // …and a folder from the chooser in the same frame.
    apply_content_action(h.app(), content_action::OpenFolderDialog{}, h.now());
    h.chooser().answer(folder.path());
    h.frame();
    const auto texts = toast_texts(h.app());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Scan complete: 2 files, 1 folder", 0), 0u) << texts[0];
    EXPECT_EQ(texts[1], "Detected SSD \xE2\x80\x94 fast scanning");
    // The finished tab was not empty, so the chosen folder opened a new tab.
    ASSERT_EQ(h.app().tabs.size(), 2u);
    EXPECT_EQ(h.app().active_tab, 1u);
    EXPECT_EQ(h.app().active().root_path, folder.path());
}

TEST(FrameOrder, AKeyboardTabActionAppliesAfterADroppedFolder) {
    Harness h(fake_scans());
    const test::TempDir folder;
    FrameInput input;
    input.dropped_paths = {folder.path()};
    input.keys = {{Key::W, true}};
    h.frame(input);
    // The drop started a scan in the tab, then Ctrl+W closed that tab.
    ASSERT_EQ(h.fake_scans().size(), 1u);
    EXPECT_TRUE(h.fake_scans()[0].channel->cancelled);
    EXPECT_TRUE(tab_is_empty(h.app().active()));
}

}  // namespace
}  // namespace vellora
