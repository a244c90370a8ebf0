// The chrome at any width: ten tabs beside the theme and language buttons,
// the breadcrumb trail beside the right-hand controls, the status bar inside
// the window, down to a 400 × 300 window.
#include <cstring>

#include <gtest/gtest.h>

#include "gui/chrome/header.h"
#include "gui/chrome/path_bar.h"
#include "gui/chrome/status_bar.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kTabMid = 44 - 16;
constexpr float kBarMid = 44 + 22;

HarnessOptions sized(float w, float h) {
    HarnessOptions options;
    options.fake_scans = true;
    options.display_size = ImVec2(w, h);
    return options;
}

// A finished scan of /home/someone/projects/vellora-data with a chain of six
// folders below it, shown at its deepest folder.
void load_deep_chain(Harness& h) {
    static const char* const names[] = {"vellora-data", "archives", "photographs",
                                        "holidays-2024", "mountains", "evening-light"};
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/home/someone/projects/vellora-data", h.now(),
                h.app().services.start_scan, [](const std::string&) { return std::nullopt; });
    Harness::FakeScan& scan = h.fake_scans().back();
    const uint64_t id = scan.scan_id;
    auto& q = scan.channel->messages;
    q.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, names[0]));
    for (uint64_t i = 1; i < 6; ++i) q.push_back(ScanMessage::dir_started(id, i, i - 1, names[i]));
    q.push_back(ScanMessage::file_scanned(id, 6, 5, 5 << 20, 5 << 20, std::nullopt, "a.jpg"));
    for (uint64_t i = 0; i < 6; ++i) q.push_back(ScanMessage::dir_finished(id, 5 - i, 1));
    q.push_back(ScanMessage::scan_finished(id));
    h.frame();
    apply_content_action(h.app(), content_action::Navigate{5}, h.now());
    h.app().toasts.items.clear();
    h.frame();
    h.frame();
}

ImGuiWindow* trail_window() {
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active && std::strstr(w->Name, "##trail") != nullptr) return w;
    }
    return nullptr;
}

// The left edge of the view selector: three 72 px segments ending 80 px
// before the bar's right end, which is 8 px inside the window.
float selector_left(float width) {
    return width - 8 - 80 - 3 * 72;
}

TEST(TrailWidths, TheShownFolderIsWholeAndClearOfTheControlsAtEveryWidth) {
    for (float width = 400; width <= 1200; width += 50) {
        Harness h(sized(width, 600));
        load_deep_chain(h);
        ImGuiWindow* trail = trail_window();
        ASSERT_NE(trail, nullptr) << width;
        // Everything drawn in the trail fits inside it (the shown folder
        // comes last), and the trail ends before the view selector.
        EXPECT_LE(trail->ContentSize.x, trail->Size.x + 0.5f) << width;
        EXPECT_LE(trail->Pos.x + trail->Size.x, selector_left(width)) << width;
        const ImU32 text = h.app().palette.text.im();
        const auto shown = h.colour_bounds(trail->Name, text);
        ASSERT_TRUE(shown.has_value()) << "the shown folder is drawn at " << width;
        EXPECT_LE(shown->Max.x, trail->Pos.x + trail->Size.x) << width;
    }
}

TEST(TabStripRoom, TenTabsShareTheRoomBeforeTheButtons) {
    Harness h;  // the default 1200 px
    while (h.app().tabs.size() < MAX_TABS) h.press(Key::T, true);
    h.frame();
    const float language_left = 1200 - 8 - 32 - 4 - 32;
    std::vector<float> natural;
    const float m = text_width(13, "M");
    for (const Tab& tab : h.app().tabs) natural.push_back(tab_width(truncate_title(tab_title(tab)), m));
    const TabStripLayout strip = layout_tab_strip(natural, 8, language_left - 8, h.app().active_tab);
    ASSERT_EQ(strip.x.size(), MAX_TABS);
    for (size_t i = 0; i < MAX_TABS; ++i) {
        EXPECT_GE(strip.width[i], kMinTabWidth);
        EXPECT_LT(strip.width[i], natural[i]) << "the tabs are narrower than alone";
        EXPECT_LE(strip.x[i] + strip.width[i], strip.new_tab_x) << i;
    }
    EXPECT_LE(strip.new_tab_x + 32, language_left - 8);

    // The buttons on the right keep their clicks...
    const Theme before = h.app().config.theme;
    h.click(ImVec2(1200 - 8 - 16, 22));
    EXPECT_NE(h.app().config.theme, before);
    EXPECT_EQ(h.app().tabs.size(), MAX_TABS);
    h.click(ImVec2(language_left + 16, 22));
    h.click(ImVec2(1200 - 8 - 32 - 4 - 70, 6 + 32 + 4 + 4 + 32 * 2 + 16));  // Deutsch
    EXPECT_EQ(language_holder().language(), Language::German);
    set_language(language_holder(), Language::English);

    // ...and every tab still selects and closes.
    h.click(ImVec2(strip.x[0] + 20, kTabMid));
    EXPECT_EQ(h.app().active_tab, 0u);
    h.click(ImVec2(strip.x[9] + strip.width[9] - 8 - 8, kTabMid));
    EXPECT_EQ(h.app().tabs.size(), MAX_TABS - 1);
}

TEST(TabStripRoom, NarrowTabsScrollToTheActiveOneAndKeepTheButtons) {
    std::vector<float> natural(10, 150);
    const TabStripLayout strip = layout_tab_strip(natural, 8, 300, 9);
    EXPECT_EQ(strip.width[0], kMinTabWidth);
    // The active tab is whole before the new-tab button, which stays inside.
    EXPECT_LE(strip.x[9] + strip.width[9], strip.clip_right);
    EXPECT_GE(strip.x[9], 8);
    EXPECT_LE(strip.new_tab_x + 32, 300);
    // Few tabs keep their own widths.
    const std::vector<float> three = {120, 150, 200};
    const TabStripLayout roomy = layout_tab_strip(three, 8, 1100, 0);
    EXPECT_EQ(roomy.width, three);
    EXPECT_EQ(roomy.new_tab_x, 8 + 120 + 4 + 150 + 4 + 200 + 4);
    // Shared room: the narrow tab keeps its width, the wide ones are cut
    // to the same width.
    const std::vector<float> mixed = {80, 200, 200};
    const TabStripLayout shared = layout_tab_strip(mixed, 0, 80 + 2 * 120 + 3 * 4 + 32 + 4, 0);
    EXPECT_EQ(shared.width[0], 80);
    EXPECT_FLOAT_EQ(shared.width[1], 120);
    EXPECT_FLOAT_EQ(shared.width[2], 120);
}

// Every vertex of a window lies inside [0, width].
void expect_inside(const Harness& h, const char* window, float width) {
    for (const ImDrawVert& v : h.window_vertices(window)) {
        ASSERT_GE(v.pos.x, -0.5f) << window;
        ASSERT_LE(v.pos.x, width + 0.5f) << window << " colour " << std::hex << v.col << " y " << v.pos.y;
    }
}

TEST(NarrowWindow, At400PixelsNothingOverlaps) {
    Harness h(sized(400, 300));
    load_deep_chain(h);
    Tab& tab = h.app().active();
    tab.scan_started_wall = Timestamp{1700000000, 0};
    h.frame();

    // The trail shrinks to what the controls leave.
    ImGuiWindow* trail = trail_window();
    ASSERT_NE(trail, nullptr);
    EXPECT_LE(trail->Pos.x + trail->Size.x, selector_left(400));
    EXPECT_LE(trail->ContentSize.x, trail->Size.x + 0.5f);

    // The status bar keeps its items inside the window, leaving out from the
    // right what does not fit, with a "|" between the items shown.
    expect_inside(h, "##status", 400);
    const auto separators = h.colour_bounds("##status", h.app().palette.border.im());
    ASSERT_TRUE(separators.has_value()) << "at least the mode follows the state";
    EXPECT_LE(separators->Max.x, 400 - 12);

    // The visualisation fills the width and ends at the status bar.
    ASSERT_TRUE(tab.view.layout.last_layout_rect.has_value());
    const Rect area = *tab.view.layout.last_layout_rect;
    EXPECT_EQ(area.min_x, 0);
    EXPECT_EQ(area.max_x, 400);
    EXPECT_EQ(area.min_y, 44 + 44 + 4);
    EXPECT_EQ(area.max_y, 300 - kStatusBarHeight);

    // The header's buttons stay where they belong, whatever the tabs.
    while (h.app().tabs.size() < 4) h.press(Key::T, true);
    h.frame();
    expect_inside(h, "##header", 400);
}

TEST(StatusBar, SeparatorsStandBetweenEveryTwoItemsShown) {
    Harness h(sized(1600, 600));
    load_deep_chain(h);
    h.app().active().scan_started_wall = Timestamp{1700000000, 0};
    h.frame();
    // The state, mode, files, folders, both sizes, date, duration and the
    // colour-by-type and colour-by-cleanup chips: nine "|" between ten
    // items, each drawn in the border colour.
    const ImU32 border = h.app().palette.border.im();
    std::vector<float> xs;
    for (const ImDrawVert& v : h.window_vertices("##status")) {
        if (v.col != border) continue;
        if (xs.empty() || v.pos.x > xs.back() + 20) xs.push_back(v.pos.x);
    }
    EXPECT_EQ(xs.size(), 9u);
}

}  // namespace
}  // namespace vellora
