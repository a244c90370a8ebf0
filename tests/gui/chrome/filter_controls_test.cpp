// The filter controls of the path bar driven through whole frames: the add
// button and its menu, typing a pattern, Enter, Escape and leaving the field,
// the chips and their "×", and the treemap that follows the patterns.
#include <gtest/gtest.h>

#include "gui/chrome/filter_controls.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "gui/shell/frame.h"
#include "gui/views/treemap/treemap_input.h"
#include "layout/layout_grouping.h"

namespace vellora {
namespace {

using test::fake_scans;
using test::Harness;

// In a 1200 px wide window the controls end left of the view selector.
constexpr float kMid = 44 + 22;
constexpr float kControlsRight = 1200 - 8 - 80 - 3 * 72 - 8;
const ImVec2 kAddButton(kControlsRight - 12, kMid);

Tab& scanned_tab(Harness& h) {
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/logs", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    const uint64_t id = scan.scan_id;
    const char* files[] = {"boot.log", "SYSLOG.LOG", "notes.txt", "old.log"};
    scan.channel->messages.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, "logs"));
    scan.channel->messages.push_back(ScanMessage::dir_started(id, 1, 0, "archive"));
    for (uint64_t i = 0; i < 4; ++i) {
        scan.channel->messages.push_back(ScanMessage::file_scanned(
            id, i + 2, 0, 1000 * (i + 1), 4096, std::nullopt, files[i]));
    }
    scan.channel->messages.push_back(ScanMessage::scan_finished(id));
    h.frame();
    h.app().toasts.items.clear();
    h.frame();
    return tab;
}

std::vector<std::string> shown_names(const Tab& tab) {
    std::vector<std::string> out;
    for (const SizedNode& c : visible_children(layout_source(tab), tab.current)) {
        out.emplace_back(tab.tree[c.node].name());
    }
    return out;
}

// Entry `index` of the open add menu.
ImVec2 menu_entry(size_t index) {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (!w->Active || std::string_view(w->Name).rfind("##Popup_", 0) != 0) continue;
        const float row = w->ContentRegionRect.Min.y;
        const float h = 13 + 2 * ImGui::GetStyle().FramePadding.y;
        const float step = h + ImGui::GetStyle().ItemSpacing.y;
        return ImVec2(w->Pos.x + 60, row + h / 2 + static_cast<float>(index) * step);
    }
    ADD_FAILURE() << "the add menu is not open";
    return ImVec2(-1, -1);
}

// Opens the add menu and chooses one of its entries, then lets the field take
// the focus.
void begin_with_menu(Harness& h, size_t entry) {
    h.click(kAddButton);
    const ImVec2 at = menu_entry(entry);
    h.click(at);
    h.frame();
    h.frame();
}

// Where the controls painted `c` (the view selector right of them uses the
// accent too). Anti-aliased fills keep their colour half a pixel inside.
std::optional<ImRect> fill_bounds(Harness& h, Colour c) {
    std::optional<ImRect> bounds;
    for (const ImDrawVert& v : h.window_vertices("##central")) {
        if (v.col != c.im() || v.pos.x > kControlsRight + 1 || v.pos.y > 2 * kMid) continue;
        if (!bounds) bounds = ImRect(v.pos, v.pos);
        bounds->Add(v.pos);
    }
    if (bounds) bounds->Expand(0.5f);
    return bounds;
}

TEST(FilterControls, AnIncludeTypedAndAppliedNarrowsTheTreemapUntilItsChipIsCleared) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    begin_with_menu(h, 0);
    ASSERT_EQ(tab.view.pending_filter, (PendingFilter{FilterKind::Include, ""}));

    h.type("*.log");
    EXPECT_EQ(tab.view.pending_filter, (PendingFilter{FilterKind::Include, "*.log"}));
    h.press_enter();
    EXPECT_FALSE(tab.view.pending_filter);
    ASSERT_TRUE(tab.view.filters.include_pattern());
    EXPECT_EQ(tab.view.filters.include_pattern()->pattern, "*.log");
    EXPECT_EQ(shown_names(tab),
              (std::vector<std::string>{"boot.log", "SYSLOG.LOG", "old.log"}));

    // The chip sits left of the add button; its "×" is at its right end.
    const auto chip = fill_bounds(h, h.app().palette.accent);
    ASSERT_TRUE(chip);
    EXPECT_NEAR(chip->Max.x, kControlsRight - 24 - 6, 0.5);
    EXPECT_NEAR(chip->Max.y - chip->Min.y, kFilterChipHeight, 0.5);
    h.click(ImVec2(chip->Max.x - 12, kMid));
    EXPECT_FALSE(tab.view.filters.include_pattern());
    EXPECT_EQ(shown_names(tab).size(), 5u);
}

TEST(FilterControls, TheFieldTakesTheFocusBeforeTheFirstKeyArrives) {
    // Like the real window, frames come only on input or when one is asked
    // for: the frame that opens the field must ask for the frames that give
    // it the focus, or the first typed characters go nowhere.
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    h.click(kAddButton);
    h.click(menu_entry(0));
    ASSERT_TRUE(tab.view.pending_filter);
    for (int i = 0; i < 10 && repaint_policy(h.app()).kind == RepaintRequest::Now; ++i) h.frame();
    h.type("*.log");
    EXPECT_EQ(tab.view.pending_filter, (PendingFilter{FilterKind::Include, "*.log"}));
}

TEST(FilterControls, EscapeCancelsWhatWasTypedAndNeverApplies) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    navigate(tab, 1, h.now());
    begin_with_menu(h, 1);  // "− Exclude"
    ASSERT_EQ(tab.view.pending_filter, (PendingFilter{FilterKind::Exclude, ""}));
    h.type("old*");
    EXPECT_EQ(tab.view.pending_filter->text, "old*");
    h.press(Key::Escape);
    EXPECT_FALSE(tab.view.pending_filter);
    EXPECT_FALSE(tab.view.filters.any());
    EXPECT_EQ(tab.current, 1u) << "Escape in the field does not go back";
}

TEST(FilterControls, EnterOnAnEmptyFieldOrLeavingItClosesIt) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    begin_with_menu(h, 0);
    h.press_enter();
    EXPECT_FALSE(tab.view.pending_filter);
    EXPECT_FALSE(tab.view.filters.any());

    // A click elsewhere takes the focus away: typed text is applied.
    begin_with_menu(h, 1);
    h.type("*.TXT");
    h.click(ImVec2(600, 400));
    EXPECT_FALSE(tab.view.pending_filter);
    ASSERT_TRUE(tab.view.filters.exclude_pattern());
    EXPECT_EQ(shown_names(tab),
              (std::vector<std::string>{"boot.log", "SYSLOG.LOG", "old.log"}));
}

TEST(FilterControls, BothPatternsTogetherAndNoAddButtonThen) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    apply_content_action(h.app(), content_action::ApplyFilter{FilterKind::Include, "*.LOG"},
                         h.now());
    h.frame();
    // With one pattern left to set, the menu offers only that one.
    h.click(kAddButton);
    h.click(menu_entry(0));
    EXPECT_EQ(tab.view.pending_filter, (PendingFilter{FilterKind::Exclude, ""}));
    apply_content_action(h.app(), content_action::CancelFilterInput{}, h.now());

    apply_content_action(h.app(), content_action::ApplyFilter{FilterKind::Exclude, "old*"},
                         h.now());
    h.frame();
    EXPECT_EQ(shown_names(tab), (std::vector<std::string>{"boot.log", "SYSLOG.LOG"}));
    // The exclude chip takes the add button's place at the right end.
    const auto exclude = fill_bounds(h, h.app().palette.danger);
    ASSERT_TRUE(exclude);
    EXPECT_NEAR(exclude->Max.x, kControlsRight, 0.5);
    const auto include = fill_bounds(h, h.app().palette.accent);
    ASSERT_TRUE(include);
    EXPECT_LT(include->Max.x, exclude->Min.x);

    // An include of "*" is no include; an exclude of "*" hides every file.
    apply_content_action(h.app(), content_action::ApplyFilter{FilterKind::Include, "*"}, h.now());
    apply_content_action(h.app(), content_action::ApplyFilter{FilterKind::Exclude, "*"}, h.now());
    EXPECT_FALSE(tab.view.filters.include_pattern());
    // The empty folder holds nothing that passes either: it is left out too.
    EXPECT_TRUE(shown_names(tab).empty());
}

}  // namespace
}  // namespace vellora
