// The path bar: breadcrumbs, their elision and the "•••" popup, and the
// controls on the right.
#include <cstring>

#include <gtest/gtest.h>

#include "gui/shell/app_actions.h"
#include "gui/harness.h"
#include "gui/chrome/header.h"
#include "gui/drawing/widgets.h"
#include "gui/chrome/path_bar.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

TEST(CrumbElision, KeepsFirstAndLastAndAsManyNearTheEndAsFit) {
    // Crumb widths 40, prefix 28: the full trail of five needs
    // 28 + 5 × 40 + 4 × 18 = 300.
    const std::vector<float> five(5, 40);
    const struct {
        std::vector<float> widths;
        float available;
        std::vector<size_t> shown;
        std::vector<size_t> hidden;
    } cases[] = {
        {{40, 40}, 10, {0, 1}, {}},        // two crumbs never elide
        {five, 300, {0, 1, 2, 3, 4}, {}},  // everything fits
        {five, 299, {0, 2, 3, 4}, {1}},    // the crumb nearest the root goes first
        {five, 28 + 40 + 18 + 40 + 58 * 2, {0, 2, 3, 4}, {1}},
        {five, 28 + 40 + 18 + 50 + 18 + 40, {0, 3, 4}, {1, 2}},  // the rule's minimum
        {five, 28 + 40 + 18 + 50 + 18 + 40 - 1, {0, 4}, {1, 2, 3}},
        {five, 100, {0, 4}, {1, 2, 3}},            // too narrow for the rule: root … last
        {{40, 200, 40, 40}, 250, {0, 2, 3}, {1}},  // a wide middle crumb stops the walk
    };
    for (const auto& c : cases) {
        const ElidedTrail trail = elide_crumbs(c.widths, 28, c.available);
        EXPECT_EQ(trail.shown, c.shown) << c.available;
        EXPECT_EQ(trail.hidden, c.hidden) << c.available;
        EXPECT_EQ(trail.ellipsis(), !c.hidden.empty());
    }
}

TEST(CrumbElision, ControlsTakeMoreRoomWithFilters) {
    TabView view;
    EXPECT_EQ(path_bar_controls_width(view), 459);
    view.filters.apply(FilterKind::Include, "*.mp4");
    EXPECT_EQ(path_bar_controls_width(view), 559);
    view.filters.apply(FilterKind::Exclude, "*.tmp");
    EXPECT_EQ(path_bar_controls_width(view), 659);
    view.filters.clear(FilterKind::Include);
    EXPECT_EQ(path_bar_controls_width(view), 559);
}

const char* const kNames[] = {"root", "alpha", "beta", "gamma", "delta", "epsilon"};

// A finished scan of /data/root with the chain root/alpha/…/epsilon/file.
void load_chain(Harness& h, const std::string& path = "/data/root") {
    Tab& tab = h.app().active();
    scan_in_tab(tab, path, h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    Harness::FakeScan& scan = h.fake_scans().back();
    const uint64_t id = scan.scan_id;
    auto& q = scan.channel->messages;
    q.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, kNames[0]));
    for (uint64_t i = 1; i < 6; ++i) q.push_back(ScanMessage::dir_started(id, i, i - 1, kNames[i]));
    q.push_back(ScanMessage::file_scanned(id, 6, 5, 1000, 4096, std::nullopt, "file.bin"));
    for (uint64_t i = 0; i < 6; ++i) q.push_back(ScanMessage::dir_finished(id, 5 - i, 1));
    q.push_back(ScanMessage::scan_finished(id));
    h.frame();
}

HarnessOptions narrow(float width) {
    HarnessOptions options;
    options.fake_scans = true;
    options.display_size = ImVec2(width, 700);
    return options;
}

TEST(Breadcrumbs, TheWalkFromTheShownFolderToTheRoot) {
    Harness h(narrow(1200));
    load_chain(h);
    Tab& tab = h.app().active();
    apply_content_action(h.app(), content_action::Navigate{3}, h.now());
    const std::vector<Crumb> crumbs = breadcrumb_crumbs(tab);
    ASSERT_EQ(crumbs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(crumbs[i].node, i);
        EXPECT_EQ(crumbs[i].name, kNames[i]);
    }
}

TEST(Breadcrumbs, AScanOfTheFilesystemRootIsNamedAfterIt) {
    Tab tab;
    tab.root_path = "/";
    ScanMessage m = ScanMessage::dir_started(1, 0, NO_PARENT, "/");
    tab.tree.apply(m);
    EXPECT_EQ(breadcrumb_crumbs(tab).front().name, "/");
    FilesystemInfo fs;
    fs.fs_type = "btrfs";
    tab.fs_info = fs;
    EXPECT_EQ(breadcrumb_crumbs(tab).front().name, "BTRFS /");
    tab.root_path = "/mnt/x";  // a root named "/" elsewhere keeps "/"
    EXPECT_EQ(breadcrumb_crumbs(tab).front().name, "/");
}

// Where the pieces of the trail lie (see draw_trail): icon, prefix, crumbs.
struct TrailGeometry {
    float first_left = 0;
    float first_width = 0;
    float ellipsis_left = 0;
};

TrailGeometry geometry(const std::string& prefix) {
    TrailGeometry g;
    g.first_left = text_width(13, prefix) + 28;  // what the elision counts for them
    g.first_width = text_width(13, kNames[0]) + 8;
    g.ellipsis_left = g.first_left + g.first_width + kCrumbSeparator;
    return g;
}

constexpr float kBarMid = 44 + 22;

TEST(Breadcrumbs, ANarrowWindowShowsRootEllipsisAndCurrent) {
    Harness h(narrow(700));
    load_chain(h);
    apply_content_action(h.app(), content_action::Navigate{5}, h.now());
    h.frame();
    Tab& tab = h.app().active();
    ASSERT_EQ(tab.current, 5u);
    const TrailGeometry g = geometry("/data /");
    // The elided trail fits its area: nothing is cut off at its right end.
    for (ImGuiWindow* w : GImGui->Windows) {
        if (w->Active && std::strstr(w->Name, "##trail") != nullptr) {
            EXPECT_LE(w->ContentSize.x, w->Size.x);
        }
    }

    // Open the popup of the four hidden folders and pick the first, alpha.
    h.click(ImVec2(g.ellipsis_left + 25, kBarMid));
    h.frame();
    ASSERT_FALSE(h.window_vertices("##crumb_popup").empty());
    const float popup_top = kBarMid + 12 + 4;
    h.click(ImVec2(g.ellipsis_left + 12 + 18 + 8, popup_top + 8 + 9));
    EXPECT_EQ(tab.current, 1u);
    EXPECT_EQ(tab.back_stack.back(), 5u);
    h.frame();
    EXPECT_TRUE(h.window_vertices("##crumb_popup").empty());

    // The root crumb leads home; the shown folder's crumb is not a link.
    apply_content_action(h.app(), content_action::Navigate{2}, h.now());
    h.frame();
    const float last_left = g.first_left + g.first_width + kCrumbSeparator +
                            text_width(13, kNames[1]) + 8 + kCrumbSeparator;
    h.click(ImVec2(last_left + 10, kBarMid));
    EXPECT_EQ(tab.current, 2u);
    h.click(ImVec2(g.first_left + 10, kBarMid));
    EXPECT_EQ(tab.current, 0u);
}

TEST(Breadcrumbs, TheEllipsisTogglesThePopup) {
    Harness h(narrow(700));
    load_chain(h);
    apply_content_action(h.app(), content_action::Navigate{5}, h.now());
    h.frame();
    const TrailGeometry g = geometry("/data /");
    h.click(ImVec2(g.ellipsis_left + 25, kBarMid));
    h.frame();
    EXPECT_FALSE(h.window_vertices("##crumb_popup").empty());
    h.click(ImVec2(g.ellipsis_left + 25, kBarMid));
    h.frame();
    EXPECT_TRUE(h.window_vertices("##crumb_popup").empty());
    EXPECT_EQ(h.app().active().current, 5u);
}

TEST(PathBar, RightHandControls) {
    Harness h(narrow(1200));
    load_chain(h);
    h.frame();
    const float right = 1200 - 8;
    h.click(ImVec2(right - 16, kBarMid));  // history
    EXPECT_TRUE(h.app().history.history_open);
    h.click(ImVec2(right - 16, kBarMid));  // the panel covers it now: a press inside it
    h.app().history.history_open = false;
    h.frame();

    const float selector_right = right - 80;
    const ImVec2 sunburst(selector_right - 72 - 36, kBarMid);
    h.click(sunburst);
    EXPECT_EQ(h.app().active().view.view_mode, ViewMode::Sunburst);

    // While scanning the selector is locked.
    h.click(ImVec2(right - 68 + 16, kBarMid));  // rescan
    ASSERT_TRUE(h.app().active().scanning);
    Harness::FakeScan& rescan = h.fake_scans().back();
    rescan.channel->messages.push_back(
        ScanMessage::dir_started(rescan.scan_id, 0, NO_PARENT, kNames[0]));
    h.frame();
    h.click(ImVec2(selector_right - 3 * 72 + 36, kBarMid));
    EXPECT_EQ(h.app().active().view.view_mode, ViewMode::Sunburst);
}

}  // namespace
}  // namespace vellora
