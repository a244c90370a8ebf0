// The treemap view driven through whole frames: hover, expanding in place with
// a single click, entering a folder with a double click and its zoom, going
// back, the secondary click, and a map that ignores the pointer while zooming
// or scanning.
#include <cmath>
#include <utility>

#include <gtest/gtest.h>

#include "gui/shell/app_actions.h"
#include "gui/harness.h"
#include "gui/base/input_pacing.h"
#include "gui/base/press_time.h"
#include "gui/base/ui_language.h"
#include "gui/views/treemap/treemap_draw.h"
#include "gui/views/treemap/treemap_input.h"
#include "gui/views/treemap/treemap_view.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using test::Harness;
using test::HarnessOptions;

// One mebibyte, 1,048,576 bytes; the shift is done in int and only then widened, which is enough
// for 1 << 20.
constexpr uint64_t kMiB = 1 << 20;
// The node ids are fixed here so the tests can look items up in the layout by id: root is 0, alpha
// 1, beta 2, a1 to b1 are 3 to 5 and notes 6.
constexpr uint64_t kAlpha = 1;  // folder: two files, 80 MiB
constexpr uint64_t kBeta = 2;   // folder: one file, 30 MiB
constexpr uint64_t kNotes = 6;  // file in the root, 10 MiB

using test::fake_scans;

// root "data": alpha/{a1 60 MiB, a2 20 MiB}, beta/{b1 30 MiB}, notes.txt 10 MiB.
// Disk sizes are apparent sizes plus 1 MiB, so the two size modes differ.
std::vector<ScanMessage> tree_messages(uint64_t id, bool finish) {
    // Each file gets an apparent size of mib MiB and a disk size one MiB larger, so a1 is 60 MiB
    // apparent and 61 MiB on disk.
    auto file = [&](uint64_t node, uint64_t parent, uint64_t mib, const char* name) {
        return ScanMessage::file_scanned(id, node, parent, mib * kMiB, (mib + 1) * kMiB,
                                         std::nullopt, name);
    };
    // Each folder is started before any of its children arrive, and alpha and beta are finished
    // with their child counts, 2 and 1. The root holds 80 + 30 + 10 = 120 MiB of apparent size.
    std::vector<ScanMessage> m = {
        ScanMessage::dir_started(id, 0, NO_PARENT, "data"),
        ScanMessage::dir_started(id, kAlpha, 0, "alpha"),
        ScanMessage::dir_started(id, kBeta, 0, "beta"),
        file(3, kAlpha, 60, "a1.bin"),
        file(4, kAlpha, 20, "a2.bin"),
        ScanMessage::dir_finished(id, kAlpha, 2),
        file(5, kBeta, 30, "b1.bin"),
        ScanMessage::dir_finished(id, kBeta, 1),
        file(kNotes, 0, 10, "notes.txt"),
    };
    // Without these two messages the root is never finished and the tab stays scanning, which the
    // pointer-while-scanning test depends on.
    if (finish) {
        m.push_back(ScanMessage::dir_finished(id, 0, 3));
        m.push_back(ScanMessage::scan_finished(id));
    }
    return m;
}

Tab& scanned_tab(Harness& h, bool finish = true) {
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/data", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    // The scan just started is the last fake one, and its channel is where its messages are
    // queued.
    auto& scan = h.fake_scans().back();
    for (auto& msg : tree_messages(scan.scan_id, finish)) scan.channel->messages.push_back(msg);
    // This frame takes in the queued messages; the frame after clearing the toasts is the one the
    // tests then measure from.
    h.frame();
    h.app().toasts.items.clear();  // the completion notice would keep frames coming
    h.frame();
    return tab;
}

// Searches only the top-level layout, so files inside an expanded folder are never found here and
// give nullptr.
const LayoutItem* item_of(const Tab& tab, uint64_t node) {
    for (const LayoutItem& item : tab.view.layout.layout) {
        if (item.node == node) return &item;
    }
    return nullptr;
}

ImVec2 centre_of(const Tab& tab, uint64_t node) {
    const LayoutItem* item = item_of(tab, node);
    // EXPECT rather than ASSERT lets this return a value; the failure is still recorded, and the
    // point off the map keeps the caller from hitting anything.
    EXPECT_NE(item, nullptr) << "node " << node << " is not laid out";
    if (!item) return ImVec2(-1, -1);
    return ImVec2((item->rect.min_x + item->rect.max_x) / 2,
                  (item->rect.min_y + item->rect.max_y) / 2);
}

// A 0.01 pixel tolerance, for rectangles that are reached only at the end of an animation.
void expect_near(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.min_x, b.min_x, 0.01);
    EXPECT_NEAR(a.min_y, b.min_y, 0.01);
    EXPECT_NEAR(a.max_x, b.max_x, 0.01);
    EXPECT_NEAR(a.max_y, b.max_y, 0.01);
}

void wait(Harness& h, std::chrono::milliseconds span) {
    // Counts 16 ms per frame: 600 ms gives 38 frames and 260 ms gives 17, covering 272 ms in all.
    for (auto passed = 0ms; passed < span; passed += 16ms) h.frame();
}

// A double click: two press-release pairs 48 ms apart.
void double_click(Harness& h, ImVec2 at) {
    h.click(at);
    h.click(at);
}

TEST(TreemapHover, TracksTheItemUnderThePointerAndFadesItIn) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    ASSERT_FALSE(tab.scanning);
    // Only the root's three children, alpha, beta and notes, are laid out while nothing is
    // expanded.
    ASSERT_EQ(tab.view.layout.layout.size(), 3u);

    h.move_to(centre_of(tab, kBeta));
    ASSERT_TRUE(treemap_state(tab).hovered);
    // The item is the node paired with the folder it is laid out in, here the root, 0.
    EXPECT_EQ(*treemap_state(tab).hovered, (TreemapItem{kBeta, 0}));
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::Now) << "the fade is animating";

    wait(h, 600ms);
    const double now = layout_seconds(h.now());
    // Asked with entering true, the fade has run its full course after 600 ms, so both colour and
    // glow read 1.
    const HoverProgress p = hover_progress(treemap_state(tab).hover_fades, kBeta, true, now);
    EXPECT_FLOAT_EQ(p.colour, 1.0f);
    EXPECT_FLOAT_EQ(p.glow, 1.0f);
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::OnInput) << "an idle map rests";

    h.move_to(centre_of(tab, kNotes));
    EXPECT_EQ(*treemap_state(tab).hovered, (TreemapItem{kNotes, 0}));
    const double later = layout_seconds(h.now());
    // Asked with entering false just after the pointer left beta, more than half of beta's
    // highlight remains.
    EXPECT_GT(hover_progress(treemap_state(tab).hover_fades, kBeta, false, later).colour, 0.5f)
        << "the old item fades out rather than dropping";

    h.move_to(ImVec2(2, 2));  // over the header, outside the map
    EXPECT_FALSE(treemap_state(tab).hovered);
}

// A hovered item's soft shadow lies around it. A large item's shadow is kept
// off its own area, which a software renderer would otherwise fill twenty
// times more on every frame the pointer rests on it.
TEST(TreemapHover, ALargeItemsShadowStaysOutsideIt) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    h.move_to(centre_of(tab, kAlpha));
    wait(h, 600ms);  // the glow at its full
    const Rect r = item_of(tab, kAlpha)->rect;
    // Makes sure alpha really is a large item, so the shadow rule for large items is the one being
    // tested.
    ASSERT_GT(r.width() * r.height(), 150.f * 150.f);
    size_t shadow_commands = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    // Walks every draw command of the last frame and counts it as shadow when one of its vertices
    // is pure black with an alpha between 1 and 39. The search stops at the first such vertex.
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            bool shadow = false;
            for (unsigned i = 0; i < cmd.ElemCount && !shadow; ++i) {
                const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i] + cmd.VtxOffset];
                const ImU32 alpha = v.col >> IM_COL32_A_SHIFT;
                shadow = (v.col & 0x00FFFFFFu) == 0 && alpha > 0 && alpha < 40;
            }
            if (!shadow) continue;
            ++shadow_commands;
            // The item pops out by a few pixels, or in where its container
            // ends; its inside lies beyond that either way.
            const ImVec4 c = cmd.ClipRect;
            // ClipRect holds min x, min y, max x and max y. The 4 and 6 pixel margins leave room
            // for the item popping out or being cut by its container.
            const bool overlaps = c.x < r.max_x - 4 && c.z > r.min_x + 4 && c.y < r.max_y - 6 &&
                                  c.w > r.min_y + 6;
            EXPECT_FALSE(overlaps) << "shadow clipped to " << c.x << "," << c.y << " " << c.z
                                   << "," << c.w;
        }
    }
    // Without this a frame that drew no shadow at all would pass the loop above.
    EXPECT_GT(shadow_commands, 0u) << "the shadow is drawn";
}

TEST(TreemapClicks, ASingleClickTogglesAFolderOnlyAfterTheDoubleClickWindow) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    const ImVec2 alpha = centre_of(tab, kAlpha);

    // A single click only arms a pending click; it keeps asking for frames so that the click can
    // fire when the window ends.
    h.click(alpha);
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty()) << "still waiting for a second click";
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::Now);
    // 272 ms of frames passes the 0.25 s double-click window, so the pending click fires and alpha
    // expands in place.
    wait(h, 260ms);
    EXPECT_TRUE(tab.view.layout.expanded_folders.contains(kAlpha));
    // Expanding keeps the root as the current folder.
    EXPECT_EQ(tab.current, 0u);

    // The expanded folder's files are hit inside it.
    h.frame();
    const Rect area = *tab.view.layout.last_layout_rect;
    // The inner rectangle is worked out from alpha's frame inside the layout area, in the same way
    // the drawing places it.
    const Rect inner = inner_rect(place_item(*item_of(tab, kAlpha), 0, 0, area).frame);
    h.move_to(ImVec2(inner.min_x + 5, inner.min_y + 5));
    ASSERT_TRUE(treemap_state(tab).hovered);
    // A hovered item whose parent is alpha is one of its files, hit inside the expanded folder.
    EXPECT_EQ(treemap_state(tab).hovered->parent, kAlpha);

    // A click inside hits a file; one on the header collapses the folder.
    h.click(ImVec2(inner.min_x + 5, inner.min_y + 5));
    wait(h, 260ms);
    EXPECT_TRUE(tab.view.layout.expanded_folders.contains(kAlpha));
    // Ten pixels above the inner rectangle is alpha's header strip, at alpha's own x.
    h.click(ImVec2(alpha.x, inner.min_y - 10));
    wait(h, 260ms);
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty()) << "a second single click collapses";

    // Files neither expand nor open.
    h.click(centre_of(tab, kNotes));
    wait(h, 260ms);
    double_click(h, centre_of(tab, kNotes));
    wait(h, 260ms);
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty());
    EXPECT_EQ(tab.current, 0u);
}

// The second click lands on another node inside the window, so it takes the place of the first and
// only beta expands when it fires.
TEST(TreemapClicks, AClickOnAnotherItemReplacesThePendingOne) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    h.click(centre_of(tab, kAlpha));
    h.click(centre_of(tab, kBeta));
    wait(h, 260ms);
    EXPECT_EQ(tab.view.layout.expanded_folders, std::unordered_set<uint64_t>{kBeta});
    EXPECT_EQ(tab.current, 0u);
}

TEST(TreemapClicks, ADoubleClickEntersTheFolderWithAZoomThatIgnoresClicks) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    // The rectangles are taken before the double click, since entering alpha replaces the layout.
    const Rect alpha_rect = item_of(tab, kAlpha)->rect;
    const Rect area = *tab.view.layout.last_layout_rect;
    // The zoom starts from the folder's rectangle as drawn, inside the area.
    const Rect alpha_frame = place_item(*item_of(tab, kAlpha), 0, 0, area).frame;

    // The second click enters alpha at once, with no wait, and pushes the root onto the back
    // stack.
    double_click(h, centre_of(tab, kAlpha));
    EXPECT_EQ(tab.current, kAlpha);
    EXPECT_EQ(tab.back_stack, std::vector<uint64_t>{0});
    ASSERT_TRUE(treemap_state(tab).zoom.started);
    EXPECT_EQ(treemap_state(tab).zoom.from, alpha_frame);
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty()) << "no single click fired";

    // Mid-zoom the layout lies between the clicked rectangle and the area;
    // nothing is hovered and clicks do nothing.
    h.frame();
    // One frame into the zoom, the laid-out area is wider than alpha's rectangle was but still
    // narrower than the full area.
    const Rect mid = *tab.view.layout.last_layout_rect;
    EXPECT_GT(mid.width(), alpha_rect.width());
    EXPECT_LT(mid.width(), area.width());
    // A click mid-zoom neither hovers nor arms a pending click.
    h.click(ImVec2((mid.min_x + mid.max_x) / 2, (mid.min_y + mid.max_y) / 2));
    EXPECT_FALSE(treemap_state(tab).hovered);
    EXPECT_FALSE(treemap_state(tab).click.pending);

    // After 520 ms the zoom has ended and the layout area is back to the full area, now filled
    // with a1 and a2.
    wait(h, 520ms);
    EXPECT_FALSE(treemap_state(tab).zoom.started);
    expect_near(*tab.view.layout.last_layout_rect, area);
    ASSERT_NE(item_of(tab, 3), nullptr) << "alpha's files fill the area";
    EXPECT_NE(item_of(tab, 4), nullptr);

    // Going back shows the root's children again, without a zoom.
    apply_content_action(h.app(), content_action::GoBack{}, h.now());
    h.frame();
    EXPECT_EQ(tab.current, 0u);
    EXPECT_EQ(tab.back_stack.back(), kAlpha) << "the folder left stays in the history";
    EXPECT_NE(item_of(tab, kAlpha), nullptr);
    EXPECT_EQ(*tab.view.layout.last_layout_rect, area);
}

TEST(TreemapClicks, TheSecondaryClickTargetsARealNodeAndPausesTheMap) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    const ImVec2 beta = centre_of(tab, kBeta);
    // Button 1 is the secondary button; the menu target records the node and the floored pointer
    // position.
    h.click(beta, 1);
    ASSERT_TRUE(tab.view.context_target);
    // The toolkit places the pointer on whole pixels.
    EXPECT_EQ(*tab.view.context_target,
              (ContextTarget{kBeta, std::floor(beta.x), std::floor(beta.y)}));

    // While the menu is open the map follows no hover...
    h.move_to(centre_of(tab, kNotes));
    h.frame();
    // Notes must not become hovered while the menu is open.
    EXPECT_FALSE(treemap_state(tab).hovered && treemap_state(tab).hovered->node == kNotes);
    EXPECT_TRUE(tab.view.context_target);

    // A secondary click on another item moves the menu there.
    const ImVec2 alpha = centre_of(tab, kAlpha);
    // A second secondary click moves the target to alpha without closing the menu first.
    h.click(alpha, 1);
    ASSERT_TRUE(tab.view.context_target);
    EXPECT_EQ(tab.view.context_target->node, kAlpha);
    EXPECT_EQ(tab.view.context_target->x, std::floor(alpha.x));

    // ...and takes no primary clicks.
    h.click(centre_of(tab, kAlpha));
    wait(h, 260ms);
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty());
    EXPECT_FALSE(treemap_state(tab).click.pending);
}

TEST(TreemapGroup, ADoubleClickOnANestedFoldersGroupEntersItWithTheGroupOpen) {
    Harness h(fake_scans());
    Tab& tab = h.app().active();
    scan_in_tab(tab, "/srv/many", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    const uint64_t id = scan.scan_id;
    // One large folder holding one large file and many tiny ones that merge.
    std::vector<ScanMessage> m = {
        ScanMessage::dir_started(id, 0, NO_PARENT, "many"),
        ScanMessage::dir_started(id, 1, 0, "big"),
        ScanMessage::file_scanned(id, 2, 1, 900 * kMiB, 900 * kMiB, std::nullopt, "huge.iso")};
    // 200 files of 100 KiB, 20,000 KiB in all, about 2 % of the 900 MiB file, small enough to be
    // merged into one group item.
    for (uint64_t i = 0; i < 200; ++i) {
        m.push_back(ScanMessage::file_scanned(id, 3 + i, 1, 100 * 1024, 100 * 1024, std::nullopt,
                                              "tiny" + std::to_string(i)));
    }
    // The counts are 201 children for big (the large file plus the tiny ones) and 1 for the root.
    m.push_back(ScanMessage::dir_finished(id, 1, 201));
    m.push_back(ScanMessage::dir_finished(id, 0, 1));
    m.push_back(ScanMessage::scan_finished(id));
    for (auto& msg : m) scan.channel->messages.push_back(msg);
    h.frame();
    h.app().toasts.items.clear();
    h.frame();

    // Expanding big first makes its nested layout, and with it the group, appear inside it.
    h.click(centre_of(tab, 1));
    wait(h, 260ms);
    ASSERT_TRUE(tab.view.layout.expanded_folders.contains(1));
    h.frame();
    const Rect inner = inner_rect(item_of(tab, 1)->rect);
    // item_of cannot see nested items, so the nested layout is worked out again over big's inner
    // rectangle to find the group's rectangle.
    const Layout nested = nested_layout(layout_source(tab), tab.view.layout, 1, inner);
    const auto group = std::find_if(nested.begin(), nested.end(),
                                    [](const LayoutItem& i) { return i.node == GROUP_NODE; });
    ASSERT_NE(group, nested.end());
    const ImVec2 at((group->rect.min_x + group->rect.max_x) / 2,
                    (group->rect.min_y + group->rect.max_y) / 2);
    h.move_to(at);
    // The group is hovered as GROUP_NODE laid out in big, node 1.
    EXPECT_EQ(*treemap_state(tab).hovered, (TreemapItem{GROUP_NODE, 1}));

    // Double-clicking the group enters big with the group expanded there, and starts no zoom.
    double_click(h, at);
    EXPECT_EQ(tab.current, 1u);
    EXPECT_TRUE(tab.view.layout.expanded_groups.contains(1));
    EXPECT_FALSE(treemap_state(tab).zoom.started);
}

TEST(TreemapClicks, ADelayedSingleClickAsksForTheFrameThatShowsIt) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    const ImVec2 alpha = centre_of(tab, kAlpha);
    // Resting on alpha until its fade ends leaves no animation that would ask for frames.
    h.move_to(alpha);
    wait(h, 600ms);  // the hover fade is over: nothing else asks for frames
    ASSERT_EQ(repaint_policy(h.app()).kind, RepaintRequest::OnInput);

    h.click(alpha);
    FrameOutput out;
    // Every frame before the folder expands must still ask for the next one. The loop gives up
    // after 40 frames, 640 ms, if the click never fires.
    for (int i = 0; i < 40 && tab.view.layout.expanded_folders.empty(); ++i) {
        out = h.frame();
        if (tab.view.layout.expanded_folders.empty()) {
            ASSERT_EQ(out.repaint.kind, RepaintRequest::Now) << "the click is still pending";
        }
    }
    ASSERT_TRUE(tab.view.layout.expanded_folders.contains(kAlpha));
    // The frame that fired the click was drawn before the expansion, so it must ask for one more
    // frame to show it.
    EXPECT_EQ(out.repaint.kind, RepaintRequest::Now)
        << "the frame that expanded the folder was drawn before it; the next one shows it";
}

TEST(TreemapClicks, ADoubleClickWhosePressesShareOneSlowFrameStillEntersTheFolder) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    h.move_to(centre_of(tab, kAlpha));
    // Press, release, press, release 30 ms apart, all while one frame is
    // drawn, on a machine whose frames take 150 ms: the window paces them as
    // it does with keys, and the second press, shown 300 ms after the first,
    // is timed by when it happened.
    constexpr int kRelease = 0;
    InputPacer pacer(2);
    PacedButtons buttons;
    std::optional<Instant> press_at;
    // Each delivered event updates the button state, and a press also records its instant so the
    // next frame can report it.
    auto deliver = [&](const PacedEvent& e) {
        buttons.apply(e, kRelease);
        if (e.action != kRelease) press_at = e.at;
    };
    const Instant start = h.now() + 5ms;
    int n = 0;
    for (const int action : {1, kRelease, 1, kRelease}) {
        // The four events fall 0, 30, 60 and 90 ms after start. Offered together within one frame,
        // only those the pacer lets through are delivered at once; the rest are held.
        const PacedEvent e{PacedEvent::MouseButton, 0, 0, action, 0, 0, start + 30ms * n++};
        if (pacer.offer(e)) deliver(e);
    }
    int frames = 0;
    do {
        // The toolkit sees the paced button state, not the raw events.
        ImGui::GetIO().MouseDown[0] = buttons.down[0];
        // The press delivered since the last frame is reported once, since exchange clears it. The
        // first held press is reported as waiting, with the instant it happened.
        PrimaryPresses presses{std::exchange(press_at, std::nullopt), std::nullopt};
        for (const PacedEvent& e : pacer.held()) {
            if (e.action != kRelease) {
                presses.waiting = e.at;
                break;
            }
        }
        set_primary_presses(presses);
        // Each frame is drawn as taking 150 ms, so a press held over to a later frame is shown far
        // later than it happened.
        h.frame({}, 150ms);
        ++frames;
        for (const PacedEvent& e : pacer.frame_done()) deliver(e);
    } while (pacer.holding() || ImGui::GetIO().MouseDown[0]);
    // Resets the presses so that later frames do not see this test's ones.
    set_primary_presses({});
    // Four frames of 150 ms, ending with the presses judged by when they happened, 60 ms apart,
    // rather than when they were shown.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(tab.current, kAlpha) << "two presses within the double-click window";
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty()) << "no single click on the way";
}

TEST(TreemapColours, DeepItemsKeepAtLeastHalfOfTheirColour) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h);
    // With the pointer off the map no hover changes the colours.
    h.move_to(ImVec2(2, 2));  // nothing hovered, nothing dimmed
    const double now = layout_seconds(h.now());
    const Colour base = item_colour(tab, kNotes, 0, 0, now);
    auto expect_scaled = [](Colour c, Colour from, double f, int depth) {
        EXPECT_NEAR(c.r, from.r * f, 1) << "depth " << depth;
        EXPECT_NEAR(c.g, from.g * f, 1) << "depth " << depth;
        EXPECT_NEAR(c.b, from.b * f, 1) << "depth " << depth;
    };
    // At depth 3 a colour keeps 0.7 of its depth-0 value; from depth 5 on it stays at half, down
    // to depth 40.
    expect_scaled(item_colour(tab, kNotes, 0, 3, now), base, 0.7, 3);
    for (const int depth : {5, 8, 10, 14, 40}) {
        expect_scaled(item_colour(tab, kNotes, 0, depth, now), base, 0.5, depth);
    }
    // Halved at depth 12: 67 × 0.5 is 33.5 and 20 × 0.5 is 10.
    const Colour group = group_colour(tab, 0, 1e6f, 12, now);  // base (67, 20, 7)
    EXPECT_NEAR(group.r, 33.5, 1);
    EXPECT_NEAR(group.g, 10, 1);
}

TEST(TreemapTexts, ScanningCountsUseEachLanguagesOwnWords) {
    // No scan is started, so the harness needs no fake scans.
    Harness h;
    const struct {
        Language language;
        uint64_t files;
        uint64_t folders;
        const char* text;
    } cases[] = {
        {Language::English, 772178, 1, "772,178 files  1 folder"},
        {Language::German, 772178, 5310, "772.178 Dateien  5.310 Ordner"},
        {Language::French, 1, 0, "1 fichier  0 dossier"},
        // "3 файла  12 папок"
        {Language::Russian, 3, 12,
         "3 \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB\xD0\xB0  12 "
         "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBE\xD0\xBA"},
    };
    // Each language brings its own digit grouping and word forms, such as "1 folder" against
    // "5.310 Ordner".
    for (const auto& c : cases) {
        EXPECT_EQ(scanning_counts(translations_for(c.language), c.files, c.folders), c.text);
    }
}

TEST(TreemapWhileScanning, ThePointerNeverChangesAnything) {
    Harness h(fake_scans());
    Tab& tab = scanned_tab(h, /*finish=*/false);
    ASSERT_TRUE(tab.scanning);
    // The partly scanned tree is already laid out, so the pointer does have items under it.
    ASSERT_FALSE(tab.view.layout.layout.empty()) << "the growing map is laid out";
    const ImVec2 alpha = centre_of(tab, kAlpha);

    h.move_to(alpha);
    EXPECT_FALSE(treemap_state(tab).hovered);
    // Two primary clicks, which would make a double click, then a secondary one; none of them may
    // leave any trace.
    h.click(alpha);
    h.click(alpha);
    h.click(alpha, 1);
    wait(h, 300ms);
    EXPECT_FALSE(treemap_state(tab).hovered);
    EXPECT_FALSE(treemap_state(tab).click.pending);
    EXPECT_FALSE(tab.view.context_target);
    EXPECT_TRUE(tab.view.layout.expanded_folders.empty());
    EXPECT_EQ(tab.current, 0u);
    // While scanning, the next frame is asked for after a delay rather than at once or on input.
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::After);
}

// The click state machine on its own, with exact instants.
TEST(TreemapClickRecord, DoubleClicksNeedTheSameNodeWithinTheWindow) {
    // Each case makes a first click on node 7 at 10.0 s and a second one gap seconds later.
    struct Case {
        const char* name;
        uint64_t second_node;
        double gap;
        bool double_click;
    };
    // The window is 0.25 s and open at its end: 0.249 s still makes a double click, 0.25 s does
    // not.
    const Case cases[] = {
        {"same node, quick", 7, 0.1, true},
        {"same node, just inside", 7, 0.249, true},
        {"same node, at the window", 7, 0.25, false},
        {"other node, quick", 8, 0.1, false},
    };
    for (const Case& c : cases) {
        TreemapViewState st;
        EXPECT_FALSE(register_click(st, 7, 0, 10.0)) << c.name;
        EXPECT_EQ(register_click(st, c.second_node, 0, 10.0 + c.gap), c.double_click) << c.name;
        if (c.double_click) {
            // A double click uses up the pending click, so no single click fires later.
            EXPECT_FALSE(st.click.pending) << c.name;
        } else {
            EXPECT_EQ(st.click.pending, (TreemapItem{c.second_node, 0})) << c.name;
            // The pending click is the second one; it is due 0.25 s after it was made and not 0.2
            // s after.
            EXPECT_FALSE(take_due_click(st, 10.0 + c.gap + 0.2)) << c.name;
            EXPECT_EQ(take_due_click(st, 10.0 + c.gap + 0.25), (TreemapItem{c.second_node, 0}))
                << c.name;
        }
    }
}

TEST(TreemapHoverFade, ProgressFollowsTheRecordedState) {
    HoverFades fades;
    // With no record of an item, its progress is 0.
    EXPECT_EQ(hover_progress(fades, 5, true, 1.0).colour, 0.0f);
    set_hover(fades, 5, false, 1.0);
    EXPECT_TRUE(fades.empty()) << "leaving an item never hovered records nothing";
    set_hover(fades, 5, true, 1.0);
    // 0.1 s after entering, the glow is 1 − 0.5³ = 0.875.
    EXPECT_FLOAT_EQ(hover_progress(fades, 5, true, 1.1).glow, 1 - 0.5f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(hover_progress(fades, 5, true, 0.5).colour, 0.0f) << "a clock running backwards";
    // Asking for the fade-out of an item that is being entered reports it as full.
    EXPECT_EQ(hover_progress(fades, 5, false, 1.1).colour, 1.0f) << "asked the other way round";
    set_hover(fades, 5, false, 2.0);
    // 0.25 s after leaving, the colour is 1 − 0.125 = 0.875.
    EXPECT_FLOAT_EQ(hover_progress(fades, 5, false, 2.25).colour, 1 - 0.125f);
    // At 2.25 s the fade is still recorded and pruning reports so; by 3.0 s it has ended and its
    // record is removed.
    EXPECT_TRUE(prune_hover_fades(fades, 2.25));
    EXPECT_FALSE(prune_hover_fades(fades, 3.0));
    EXPECT_TRUE(fades.empty()) << "ended fades are forgotten after a second";
}

}  // namespace
}  // namespace vellora
