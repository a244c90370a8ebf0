// The path bar: breadcrumbs, their elision and the "•••" popup, and the
// controls on the right.
#include <cstring>
#include <span>

#include <gtest/gtest.h>

#include "gui/shell/app_actions.h"
#include "gui/harness.h"
#include "gui/chrome/header.h"
#include "gui/drawing/widgets.h"
#include "gui/shell/app_state.h"
#include "gui/chrome/path_bar.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;

// The room a trail takes as drawn: the icon (and prefix), the crumbs, their
// separators, and the ellipsis with its separator.
float drawn_width(const ElidedTrail& t, std::span<const float> widths, float prefix) {
    float w = t.prefix ? prefix : kTrailIcon;
    for (size_t k = 0; k < t.shown.size(); ++k) {
        const size_t i = t.shown[k];
        w += i + 1 == widths.size() ? t.last_width : widths[i];
        if (k > 0) w += kCrumbSeparator;
    }
    if (t.ellipsis()) w += kCrumbEllipsis + kCrumbSeparator;
    return w;
}

TEST(CrumbElision, KeepsFirstAndLastAndAsManyNearTheEndAsFit) {
    // Crumb widths 40, prefix 28: the full trail of five needs
    // 28 + 5 × 40 + 4 × 18 = 300; root, ellipsis and last need 194.
    const std::vector<float> five(5, 40);
    const struct {
        std::vector<float> widths;
        float prefix;
        float available;
        std::vector<size_t> shown;
        std::vector<size_t> hidden;
        bool prefix_shown;
    } cases[] = {
        {{40, 40}, 28, 126, {0, 1}, {}, true},
        {five, 28, 300, {0, 1, 2, 3, 4}, {}, true},  // everything fits
        // The ellipsis and its separator are counted: hiding one crumb is not
        // enough at 299, and at 252 two middle crumbs still show.
        {five, 28, 299, {0, 3, 4}, {1, 2}, true},
        {five, 28, 252, {0, 3, 4}, {1, 2}, true},
        {five, 28, 251, {0, 4}, {1, 2, 3}, true},
        {five, 28, 194, {0, 4}, {1, 2, 3}, true},  // root … last at its least
        {five, 28, 193, {4}, {0, 1, 2, 3}, false},  // then the root goes too
        {{40, 40, 200, 40, 40}, 28, 300, {0, 3, 4}, {1, 2}, true},  // a wide crumb stops the walk
        {five, 100, 250, {0, 4}, {1, 2, 3}, false},  // the parent path goes before crumbs
        {five, 100, 300, {0, 4}, {1, 2, 3}, true},
        {{40, 40, 40}, 200, 200, {0, 1, 2}, {}, false},
    };
    for (const auto& c : cases) {
        const ElidedTrail trail = elide_crumbs(c.widths, c.prefix, c.available);
        EXPECT_EQ(trail.shown, c.shown) << c.available;
        EXPECT_EQ(trail.hidden, c.hidden) << c.available;
        EXPECT_EQ(trail.prefix, c.prefix_shown) << c.available;
        EXPECT_EQ(trail.last_width, c.widths.back()) << c.available;
        EXPECT_LE(drawn_width(trail, c.widths, c.prefix), c.available) << c.available;
    }
}

TEST(CrumbElision, TheTrailAlwaysFitsAndEndsWithTheShownFolder) {
    const std::vector<std::vector<float>> trails = {
        {60}, {60, 90}, std::vector<float>(5, 40), {50, 120, 30, 80, 70, 110, 95}};
    for (const auto& widths : trails) {
        for (const float prefix : {28.0f, 90.0f}) {
            for (float available = 40; available <= 700; available += 1) {
                const ElidedTrail t = elide_crumbs(widths, prefix, available);
                ASSERT_FALSE(t.shown.empty());
                EXPECT_EQ(t.shown.back(), widths.size() - 1);
                EXPECT_LE(drawn_width(t, widths, prefix), available + 0.01f)
                    << widths.size() << " crumbs, prefix " << prefix << ", room " << available;
                EXPECT_GT(t.last_width, 0);
            }
        }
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

// The dimmed path before the first crumb never doubles the separator of the
// top folder: "/ usr", not "/ / usr".
TEST(Breadcrumbs, ThePrefixNamesTheFolderAboveTheScannedOne) {
    const struct {
        const char* root;
        const char* prefix;
    } cases[] = {{"/usr", "/"},       {"/usr/", "/"},          {"/home/alice", "/home /"},
                 {"/a/b/c", "/a/b /"}, {"/", ""},               {"relative", ""}};
    for (const auto& c : cases) EXPECT_EQ(trail_prefix(c.root), c.prefix) << c.root;
}

// Where the pieces of the trail lie (see draw_trail): icon, prefix, crumbs.
struct TrailGeometry {
    float first_left = 0;
    float first_width = 0;
    float ellipsis_left = 0;
};

TrailGeometry geometry(const std::string& prefix) {
    TrailGeometry g;
    g.first_left = (prefix.empty() ? 0 : text_width(13, prefix)) + 28;  // what the elision counts for them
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
    // At 700 px the dimmed parent path gives way before the crumbs do.
    const TrailGeometry g = geometry("");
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
    // Three crumbs fit with the parent path.
    const TrailGeometry full = geometry("/data /");
    const float last_left = full.first_left + full.first_width + kCrumbSeparator +
                            text_width(13, kNames[1]) + 8 + kCrumbSeparator;
    h.click(ImVec2(last_left + 10, kBarMid));
    EXPECT_EQ(tab.current, 2u);
    h.click(ImVec2(full.first_left + 10, kBarMid));
    EXPECT_EQ(tab.current, 0u);
}

TEST(Breadcrumbs, TheEllipsisTogglesThePopup) {
    Harness h(narrow(700));
    load_chain(h);
    apply_content_action(h.app(), content_action::Navigate{5}, h.now());
    h.frame();
    const TrailGeometry g = geometry("");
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
