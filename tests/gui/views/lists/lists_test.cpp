// The folder and file lists driven through whole frames: the switch, the
// cap, rebuilding after a change of the tree, the hover feedback that waits
// for scrolling to settle, entering a folder and the secondary click.
#include <gtest/gtest.h>

#include "gui/harness.h"
#include "gui/views/lists/lists_view.h"

namespace vellora {
namespace {

using namespace std::chrono_literals;
using test::fake_scans;
using test::Harness;

// Where the results area starts in a 1200 × 800 window: below the header and
// the path bar, 8 px in from the left.
constexpr float kAreaX = 8;
constexpr float kAreaY = 44 + 44 + 4;
constexpr float kRowsY = kAreaY + kListSwitchHeight + 8;
const ImVec2 kFoldersButton(kAreaX + 48, kAreaY + 18);
const ImVec2 kFilesButton(kAreaX + 132, kAreaY + 18);

float pitch() {
    return kListRowHeight + ImGui::GetStyle().ItemSpacing.y;
}

// A point on row `i` of an unscrolled list.
ImVec2 row_point(size_t i) {
    return ImVec2(400, kRowsY + static_cast<float>(i) * pitch() + 30);
}

// root "data" with `groups` folders g0, g1, … each holding `per_group`
// files of `size` bytes, and one empty folder at the end.
struct Shape {
    int groups = 3;
    int per_group = 2;
    uint64_t size = 1000;
    std::string root = "/srv/data";  // its last name is "data"
};

Tab& listed_tab(Harness& h, Shape shape = {}) {
    Tab& tab = h.app().active();
    scan_in_tab(tab, shape.root, h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    auto& q = scan.channel->messages;
    const uint64_t id = scan.scan_id;
    q.push_back(ScanMessage::dir_started(id, 0, NO_PARENT, "data"));
    uint64_t next = 1;
    for (int g = 0; g < shape.groups; ++g) {
        const uint64_t dir = next++;
        q.push_back(ScanMessage::dir_started(id, dir, 0, "g" + std::to_string(g)));
        for (int f = 0; f < shape.per_group; ++f) {
            // Later groups hold larger files, unless all sizes are equal.
            const uint64_t size = shape.size == 0 ? 100 * (g + 1) : shape.size;
            q.push_back(ScanMessage::file_scanned(id, next++, dir, size, size, std::nullopt,
                                                  "f" + std::to_string(g) + "_" +
                                                      std::to_string(f) + ".txt"));
        }
    }
    q.push_back(ScanMessage::dir_started(id, next++, 0, "empty"));
    q.push_back(ScanMessage::scan_finished(id));
    h.frame();
    h.app().toasts.items.clear();
    tab.view.view_mode = ViewMode::Lists;
    h.frame();
    return tab;
}

// The scroll area of the rows.
const ImGuiWindow* rows_window() {
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (w->Active && std::string_view(w->Name).find("##list_rows") != std::string_view::npos) {
            return w;
        }
    }
    return nullptr;
}

std::vector<std::string> names(const Tab& tab) {
    std::vector<std::string> out;
    for (const ListRow& r : lists_state(tab).rows) out.push_back(r.name);
    return out;
}

void settle(Harness& h) {
    for (int i = 0; i < 40; ++i) h.frame();
}

TEST(Lists, TheSwitchRebuildsOnlyForTheOtherList) {
    Harness h(fake_scans());
    Tab& tab = listed_tab(h, {.groups = 2, .per_group = 1, .size = 0});
    EXPECT_EQ(lists_state(tab).kind, ListKind::Folders);
    EXPECT_EQ(names(tab), (std::vector<std::string>{"g1", "g0"}));  // "empty" has no size
    EXPECT_FALSE(lists_state(tab).dirty);

    h.click(kFilesButton);
    EXPECT_EQ(lists_state(tab).kind, ListKind::Files);
    EXPECT_TRUE(h.app().frame_requested) << "the buttons still show the old choice";
    EXPECT_EQ(names(tab), (std::vector<std::string>{"f1_0.txt", "f0_0.txt"}))
        << "built in the frame of the click";

    // The active button changes nothing: the rows stay as they are.
    lists_state(tab).rows[0].name = "unchanged";
    h.click(kFilesButton);
    EXPECT_EQ(lists_state(tab).rows[0].name, "unchanged");
    h.click(kFoldersButton);
    EXPECT_EQ(names(tab), (std::vector<std::string>{"g1", "g0"}));
}

TEST(Lists, KeepsAThousandEqualRowsInWalkOrderAndDrawsOnlyThoseInView) {
    Harness h(fake_scans());
    Tab& tab = listed_tab(h, {.groups = 3, .per_group = 600, .size = 4096});
    h.click(kFilesButton);
    ASSERT_EQ(lists_state(tab).rows.size(), 1000u);
    EXPECT_EQ(lists_state(tab).rows.front().name, "f0_0.txt");
    EXPECT_EQ(lists_state(tab).rows[599].name, "f0_599.txt");
    EXPECT_EQ(lists_state(tab).rows[600].name, "f1_0.txt");
    EXPECT_EQ(lists_state(tab).rows.back().name, "f1_399.txt");
    EXPECT_EQ(lists_state(tab).rows.front().path, "/srv/data/g0/f0_0.txt");
    // Only the cards in view are drawn: a thousand would take hundreds of
    // thousands of vertices.
    const ImGuiWindow* rows = rows_window();
    ASSERT_NE(rows, nullptr);
    EXPECT_GT(rows->DrawList->VtxBuffer.Size, 0);
    EXPECT_LT(rows->DrawList->VtxBuffer.Size, 20000);
}

TEST(Lists, ARemovedFolderLeavesAtTheNextRebuild) {
    Harness h(fake_scans());
    Tab& tab = listed_tab(h);
    ASSERT_EQ(names(tab), (std::vector<std::string>{"g0", "g1", "g2"}));
    tab.tree.remove_node(4);  // g1, as moving it to the trash does
    h.frame();
    EXPECT_EQ(lists_state(tab).rows.size(), 3u) << "kept until something marks it stale";
    h.click(kFilesButton);
    h.click(kFoldersButton);
    EXPECT_EQ(names(tab), (std::vector<std::string>{"g0", "g2"}));
}

TEST(Lists, EveryStaleMakingEventMarksTheLists) {
    Harness h(fake_scans());
    Tab& tab = listed_tab(h);
    ASSERT_FALSE(lists_state(tab).dirty);
    h.app().active().view.view_mode = ViewMode::Treemap;  // not rebuilt while hidden
    navigate(tab, 1, h.now());
    h.frame();
    EXPECT_TRUE(lists_state(tab).dirty);
    lists_state(tab).dirty = false;
    go_up(tab, h.now());
    EXPECT_TRUE(lists_state(tab).dirty);
    lists_state(tab).dirty = false;
    invalidate_layout(tab, h.now());  // what a size mode change does
    EXPECT_TRUE(lists_state(tab).dirty);

    // A scan whose channel closes without a ScanFinished completes too.
    scan_in_tab(tab, "/srv/other", h.now(), h.app().services.start_scan,
                [](const std::string&) { return std::nullopt; });
    auto& scan = h.fake_scans().back();
    scan.channel->messages.push_back(ScanMessage::dir_started(scan.scan_id, 0, NO_PARENT, "other"));
    h.frame();
    lists_state(tab).dirty = false;
    scan.channel->closed = true;
    h.frame();
    EXPECT_FALSE(tab.scanning);
    EXPECT_TRUE(lists_state(tab).dirty);
}

TEST(Lists, HoverFeedbackWaitsForScrollingToSettle) {
    Harness h(fake_scans());
    Tab& tab = listed_tab(h, {.groups = 30, .per_group = 1, .size = 0});
    settle(h);
    const Colour accent = Colour::hex(0x06b6d4);
    ImGui::GetIO().MousePos = row_point(3);
    ImGui::GetIO().MouseWheel = -1;
    h.frame();
    EXPECT_EQ(h.app().last_scroll_at, h.now());
    for (int i = 0; i < 5; ++i) h.frame();  // 80 ms: nothing yet
    EXPECT_EQ(settle_factor(h.app().last_scroll_at, h.now()), 0.0f);
    EXPECT_FALSE(h.drew_colour(accent.with_alpha(127).im()));
    h.frame({}, 220ms);  // 0.3 s after the scroll: half faded in
    EXPECT_NEAR(settle_factor(h.app().last_scroll_at, h.now()), 0.5f, 1e-3);
    EXPECT_TRUE(h.drew_colour(accent.with_alpha(127).im()));
    EXPECT_EQ(repaint_policy(h.app()).kind, RepaintRequest::Now);
    h.frame({}, 200ms);
    const auto outline = h.colour_bounds(accent.im());
    ASSERT_TRUE(outline);
    EXPECT_GT(outline->Max.y, kRowsY + 50) << "an outline around a card, not only the button";
    ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->Active);
    (void)tab;
}

TEST(Lists, AFolderRowOpensTheFolderAndASecondaryClickOpensTheMenu) {
    Harness h(fake_scans());
    Tab& tab = listed_tab(h, {.groups = 2, .per_group = 2, .size = 0});
    settle(h);
    ASSERT_EQ(names(tab), (std::vector<std::string>{"g1", "g0"}));
    h.click(row_point(1), 1);
    ASSERT_TRUE(tab.view.context_target);
    EXPECT_EQ(tab.view.context_target->node, 1u);  // g0
    tab.view.context_target.reset();
    settle(h);

    h.click(row_point(0));
    EXPECT_EQ(tab.current, 4u);  // g1
    EXPECT_EQ(tab.back_stack, std::vector<uint64_t>{0});
    // Built in the frame after the click (the release): g1 holds no folders.
    EXPECT_FALSE(lists_state(tab).dirty);
    EXPECT_TRUE(names(tab).empty());

    h.click(kFilesButton);
    ASSERT_EQ(names(tab), (std::vector<std::string>{"f1_0.txt", "f1_1.txt"}));
    settle(h);
    h.click(row_point(0));  // a file row is never entered
    EXPECT_EQ(tab.current, 4u);
}

// A quick double click on a folder row opens that folder only: its second
// press lands on the first row of the folder just opened and must not open
// that one too. Two clicks far apart in time open one each.
TEST(Lists, ADoubleClickGoesOneLevelDeep) {
    for (const bool quick : {true, false}) {
        Harness h(fake_scans());
        Tab& tab = listed_tab(h, {.groups = 3, .per_group = 2, .size = 0});
        tab.tree.apply(ScanMessage::dir_started(tab.scan_id, 100, 1, "deep"));
        tab.tree.apply(
            ScanMessage::file_scanned(tab.scan_id, 101, 100, 10000, 10000, std::nullopt, "x"));
        tab.tree.apply(ScanMessage::dir_finished(tab.scan_id, 100, 1));
        lists_state(tab).dirty = true;
        settle(h);
        ASSERT_EQ(names(tab).front(), "g0");
        h.click(row_point(0));
        ASSERT_EQ(tab.current, 1u);
        ASSERT_EQ(names(tab).front(), "deep");
        if (!quick) h.advance(std::chrono::seconds(1));
        h.click(row_point(0));
        EXPECT_EQ(tab.current, quick ? 1u : 100u);
    }
}

// The files of a Shape on disk below `root`, for actions that reach the disk.
void make_on_disk(const test::TempDir& home, const Shape& shape) {
    for (int g = 0; g < shape.groups; ++g) {
        for (int f = 0; f < shape.per_group; ++f) {
            home.file("data/g" + std::to_string(g) + "/f" + std::to_string(g) + "_" +
                      std::to_string(f) + ".txt");
        }
    }
    home.dir("data/empty");
}

// Every row position of the list and one below it, each hovered long enough
// for its tooltip; under ASan this reads every node a row or tooltip names.
void hover_every_row(Harness& h, const Tab& tab) {
    for (size_t i = 0; i <= lists_state(tab).rows.size(); ++i) {
        h.move_to(row_point(i));
        settle(h);
    }
}

// Moving a row's entry to the trash and renaming one through the context
// menu, in the folder and the file list: the rows follow at once, no row
// names an entry that left, the shares stay within the folder, and resting
// the pointer on every row (where the trashed one was, too) is safe.
TEST(Lists, TrashAndRenameThroughTheMenuRebuildTheRowsAtOnce) {
    for (const ListKind kind : {ListKind::Folders, ListKind::Files}) {
        Harness h(fake_scans());
        const Shape shape{.groups = 3, .per_group = 2, .size = 0,
                          .root = h.home().path() + "/data"};
        make_on_disk(h.home(), shape);
        std::vector<std::string> trashed;
        h.app().services.move_to_trash = [&](const std::string& path) {
            trashed.push_back(path);
            return std::optional<std::string>();
        };
        Tab& tab = listed_tab(h, shape);
        if (kind == ListKind::Files) h.click(kFilesButton);
        settle(h);
        ASSERT_GE(lists_state(tab).rows.size(), 3u);
        const std::string first = lists_state(tab).rows[0].name;
        const std::string second = lists_state(tab).rows[1].name;

        // The largest row goes to the trash; the pointer rests where it was.
        h.click(row_point(0), 1);
        ImGuiWindow* menu = ImGui::FindWindowByName("##context_menu");
        ASSERT_TRUE(menu != nullptr && menu->Active);
        h.click(ImVec2(menu->Pos.x + 90, menu->Pos.y + 128));
        ASSERT_EQ(trashed.size(), 1u);
        const std::vector<std::string> left = names(tab);
        EXPECT_EQ(std::count(left.begin(), left.end(), first), 0) << first;
        hover_every_row(h, tab);

        // The next one is renamed through the dialog.
        const std::string renamed = second + "-renamed";
        h.click(row_point(0), 1);
        menu = ImGui::FindWindowByName("##context_menu");
        ASSERT_TRUE(menu != nullptr && menu->Active);
        h.click(ImVec2(menu->Pos.x + 90, menu->Pos.y + 98));
        ASSERT_TRUE(tab.pending_rename.has_value());
        h.frame();
        h.type("-renamed");
        h.press_enter();
        h.frame();
        EXPECT_FALSE(tab.pending_rename.has_value());
        const std::vector<std::string> after = names(tab);
        EXPECT_EQ(std::count(after.begin(), after.end(), second), 0) << second;
        EXPECT_EQ(std::count(after.begin(), after.end(), renamed), 1) << renamed;
        hover_every_row(h, tab);

        if (kind == ListKind::Files) {
            uint64_t sum = 0;
            for (const ListRow& r : lists_state(tab).rows) sum += r.size;
            EXPECT_LE(sum, tab.tree[tab.current].size()) << "shares add up to 100 % at most";
        }
        for (const Toast& t : h.app().toasts.items) EXPECT_NE(t.kind, ToastKind::Error);
    }
}

}  // namespace
}  // namespace vellora
