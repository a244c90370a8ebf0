// The basket in the window, driven through whole frames on real folders:
// Ctrl+click and Shift+click in the views, the panel's figures, the removal
// in the background on a tmpfs of its own, failures that come back with
// their reason, "keep one" among duplicates, and the read-only mode.
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/chrome/basket_panel.h"
#include "gui/drawing/widgets.h"
#include "gui/harness.h"
#include "gui/shell/app_actions.h"
#include "gui/views/lists/duplicates_view.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/sunburst/sunburst_view.h"
#include "gui/views/treemap/treemap_input.h"
#include "gui/base/ui_language.h"
#include "i18n/i18n.h"

namespace vellora {
namespace {

using test::Harness;
using test::HarnessOptions;
namespace fs = std::filesystem;

// Where things lie in a 1200 × 800 window: the results below the header and
// the path bar; the panel's buttons below its heading and three figures.
constexpr float kAreaY = 44 + 44 + 4;
constexpr float kRowsY = kAreaY + kListSwitchHeight + 8;
constexpr float kPanelX = 1200 - kBasketPanelWidth;
const ImVec2 kTrashButton(kPanelX + 14 + 76, kAreaY - 8 + 12 + 100 + 15);
const ImVec2 kDeleteButton(kPanelX + 14 + 152 + 8 + 76, kTrashButton.y);

ImVec2 row_point(size_t i) {
    return ImVec2(400, kRowsY + static_cast<float>(i) * (kListRowHeight + ImGui::GetStyle().ItemSpacing.y) + 30);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A cache folder with a folder inside, three large files and a folder kept.
void fill_folder(const std::function<void(const std::string&, size_t)>& file) {
    file("cache/thumbs/a.png", 30000);
    file("cache/b", 20000);
    file("video1.mkv", 300000);
    file("video2.mkv", 200000);
    file("video3.mkv", 100000);
    file("keep/notes.txt", 5000);
}

Tab& scanned(Harness& h) {
    Tab& tab = h.app().active();
    EXPECT_TRUE(h.run_until([&] { return !tab.scanning && !tab.tree.empty(); }));
    h.app().toasts.items.clear();
    h.frame();
    return tab;
}

uint64_t node_at(const Tab& tab, std::string_view rel) {
    uint64_t at = tab.tree.root;
    while (!rel.empty()) {
        const size_t slash = rel.find('/');
        const std::string_view part = rel.substr(0, slash);
        rel = slash == std::string_view::npos ? std::string_view() : rel.substr(slash + 1);
        uint64_t next = NO_NODE;
        for (const NodeIndex c : tab.tree[at].children())
            if (tab.tree[c].name() == part) next = c;
        EXPECT_NE(next, NO_NODE) << "no " << part;
        at = next;
    }
    return at;
}

std::vector<uint64_t> basket_of(const Tab& tab) {
    const auto& items = tab.basket.basket.items();
    return std::vector<uint64_t>(items.begin(), items.end());
}

void show(Harness& h, ViewMode mode) {
    apply_content_action(h.app(), content_action::SetView{mode}, h.now());
    h.frame();
    h.frame();
}

// The middle of a node's tile in the treemap, or of its arc in the sunburst.
ImVec2 tile_of(const Tab& tab, uint64_t node) {
    for (const LayoutItem& item : tab.view.layout.layout)
        if (item.node == node)
            return ImVec2((item.rect.min_x + item.rect.max_x) / 2, (item.rect.min_y + item.rect.max_y) / 2);
    ADD_FAILURE() << "no tile for " << node;
    return ImVec2(-1, -1);
}

ImVec2 arc_of(const Tab& tab, uint64_t node) {
    const SunburstViewState& st = sunburst_state(tab);
    const SunburstGeometry g = sunburst_geometry(*tab.view.layout.last_layout_rect, st.params);
    for (const SunburstArc& a : st.arcs) {
        if (a.node != node) continue;
        const float r = (a.inner_radius + a.outer_radius) / 2;
        return ImVec2(g.cx + std::cos(a.middle_angle()) * r, g.cy + std::sin(a.middle_angle()) * r);
    }
    ADD_FAILURE() << "no arc for " << node;
    return ImVec2(-1, -1);
}

void ctrl_click(Harness& h, ImVec2 at, bool shift = false) {
    h.hold_modifiers(!shift, shift);
    h.click(at);
    h.hold_modifiers(false, false);
    h.frame();
}

TEST(BasketWindow, CtrlAndShiftClicksChooseInEveryViewAndTheBasketStays) {
    test::TempDir dir;
    fill_folder([&](const std::string& rel, size_t size) { dir.file(rel, size); });
    HarnessOptions options;
    options.start_folder = dir.path();
    Harness h(options);
    Tab& tab = scanned(h);
    const uint64_t v1 = node_at(tab, "video1.mkv"), v2 = node_at(tab, "video2.mkv"),
                   v3 = node_at(tab, "video3.mkv"), cache = node_at(tab, "cache");

    // The treemap: Ctrl+click takes a tile in and out; a plain click does not.
    show(h, ViewMode::Treemap);
    ctrl_click(h, tile_of(tab, v1));
    EXPECT_EQ(basket_of(tab), std::vector<uint64_t>{v1});
    ctrl_click(h, tile_of(tab, v1));
    EXPECT_TRUE(basket_of(tab).empty());
    h.click(tile_of(tab, v2));
    h.advance(std::chrono::seconds(1));
    h.frame();
    EXPECT_TRUE(basket_of(tab).empty());
    ctrl_click(h, tile_of(tab, cache));
    EXPECT_EQ(basket_of(tab), std::vector<uint64_t>{cache});

    // The sunburst: an arc.
    show(h, ViewMode::Sunburst);
    ctrl_click(h, arc_of(tab, v3));
    EXPECT_EQ(basket_of(tab), (std::vector<uint64_t>{cache, v3}));

    // The files list: Ctrl+click one row, Shift+click two rows on: the range
    // (the largest three files) is in, each once.
    show(h, ViewMode::Lists);
    lists_state(tab).kind = ListKind::Files;
    h.frame();
    h.frame();
    ctrl_click(h, row_point(0));
    ctrl_click(h, row_point(2), true);
    EXPECT_EQ(basket_of(tab), (std::vector<uint64_t>{cache, v3, v1, v2}));

    // It stays through navigation, a view switch and a tab switch.
    apply_content_action(h.app(), content_action::Navigate{cache}, h.now());
    h.frame();
    show(h, ViewMode::Treemap);
    apply_tab_action(h.app(), tab_action::NewTab{}, h.now());
    h.frame();
    apply_tab_action(h.app(), tab_action::Select{0}, h.now());
    h.frame();
    EXPECT_EQ(basket_of(h.app().active()), (std::vector<uint64_t>{cache, v3, v1, v2}));
    // Taken out from the panel's list: gone from the basket only.
    apply_basket_action(h.app(), basket_action::TakeOut{v3}, h.now());
    EXPECT_EQ(basket_of(h.app().active()), (std::vector<uint64_t>{cache, v1, v2}));
    EXPECT_TRUE(node_alive(h.app().active().tree, v3));
}

TEST(BasketWindow, TrashRunsInTheBackgroundAndTheTotalsDropByWhatThePanelPromised) {
    test::TmpfsMount mnt;
    if (!mnt.mounted()) GTEST_SKIP() << mnt.why();
    fill_folder([&](const std::string& rel, size_t size) { mnt.file(rel, size); });
    HarnessOptions options;
    options.start_folder = mnt.path();
    Harness h(options);
    Tab& tab = scanned(h);
    // A cache folder, three large files and a folder inside the cache.
    std::vector<uint64_t> chosen;
    for (const char* p : {"cache", "video1.mkv", "video2.mkv", "video3.mkv", "cache/thumbs"})
        chosen.push_back(node_at(tab, p));
    apply_content_action(h.app(), content_action::AddToBasket{chosen, {}}, h.now());
    h.frame();
    const BasketSummary promised = basket_summary(tab);
    EXPECT_EQ(promised.totals.count, 4u);
    EXPECT_EQ(promised.totals.size, 650000u);  // the folder inside counted once
    EXPECT_TRUE(promised.refused.empty());
    const uint64_t before = tab.tree[tab.tree.root].disk_size();

    h.click(kTrashButton);
    // The click started it; the items are marked as going until their
    // results are applied in a later frame, and the user keeps browsing.
    EXPECT_TRUE(removal_pending(tab, chosen[1]));
    apply_content_action(h.app(), content_action::Navigate{node_at(tab, "keep")}, h.now());
    ASSERT_TRUE(h.run_until([&] { return !tab.basket.remover; }));
    EXPECT_TRUE(tab.basket.basket.empty());
    EXPECT_EQ(tab.tree[tab.tree.root].disk_size(), before - promised.totals.frees);
    const std::string trash = mnt.path() + "/.Trash-" + std::to_string(::getuid());
    for (const char* name : {"cache", "video1.mkv", "video2.mkv", "video3.mkv"}) {
        EXPECT_TRUE(fs::exists(trash + "/files/" + name)) << name;
        const std::string info = read_file(trash + "/info/" + name + ".trashinfo");
        EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + std::string(name) + "\nDeletionDate="))
            << info;
    }
    EXPECT_TRUE(fs::exists(mnt.path() + "/keep/notes.txt"));
    EXPECT_EQ(tab.current, node_at(tab, "keep"));
    ASSERT_FALSE(h.app().toasts.items.empty());
    EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Success);
}

TEST(BasketWindow, PermanentRemovalIsConfirmedAndAFailureComesBackWithItsReason) {
    test::TempDir dir;
    fill_folder([&](const std::string& rel, size_t size) { dir.file(rel, size); });
    HarnessOptions options;
    options.start_folder = dir.path();
    Harness h(options);
    Tab& tab = scanned(h);
    const uint64_t v1 = node_at(tab, "video1.mkv"), v2 = node_at(tab, "video2.mkv"),
                   v3 = node_at(tab, "video3.mkv"), keep = node_at(tab, "keep");
    apply_content_action(h.app(), content_action::AddToBasket{{v3, keep, v1, v2}, {}}, h.now());
    h.frame();
    fs::remove(dir.path() + "/video2.mkv");  // gone behind the scan's back

    h.click(kDeleteButton);
    ASSERT_EQ(tab.basket.confirm_delete, std::optional<bool>(false));
    EXPECT_TRUE(modal_dialog_open(h.app()));
    // The question names the count, the bytes and the three largest items.
    const std::string question = basket_delete_message(tab, false);
    for (const char* part : {"4 items", "video1.mkv", "video2.mkv", "video3.mkv"})
        EXPECT_NE(question.find(part), std::string::npos) << question;
    EXPECT_EQ(question.find("keep"), std::string::npos) << question;
    tab.basket.confirm_delete.reset();
    apply_basket_action(h.app(), basket_action::Delete{false}, h.now());
    ASSERT_TRUE(h.run_until([&] { return !tab.basket.remover; }));

    EXPECT_FALSE(fs::exists(dir.path() + "/video1.mkv"));
    EXPECT_FALSE(fs::exists(dir.path() + "/keep"));
    EXPECT_EQ(basket_of(tab), std::vector<uint64_t>{v2});
    ASSERT_TRUE(tab.basket.failures.contains(v2));
    EXPECT_NE(tab.basket.failures.at(v2).find("os error 2"), std::string::npos)
        << tab.basket.failures.at(v2);
    EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Error);
}

TEST(BasketWindow, WhereNoTrashCanTakeAnItemPermanentRemovalIsOffered) {
    test::TmpfsMount mnt;
    if (!mnt.mounted()) GTEST_SKIP() << mnt.why();
    mnt.file("video1.mkv", 300000);
    mnt.file("video2.mkv", 200000);
    // A read-only filesystem: no trash can be made at its top.
    if (::mount("tmpfs", mnt.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        GTEST_SKIP() << "this machine refuses to remount a tmpfs read-only: " << std::strerror(errno);
    HarnessOptions options;
    options.start_folder = mnt.path();
    Harness h(options);
    Tab& tab = scanned(h);
    const uint64_t v1 = node_at(tab, "video1.mkv");
    apply_content_action(h.app(), content_action::AddToBasket{{v1}, {}}, h.now());
    h.frame();
    h.click(kTrashButton);
    ASSERT_TRUE(h.run_until([&] { return !tab.basket.remover; }));
    EXPECT_EQ(basket_of(tab), std::vector<uint64_t>{v1});
    EXPECT_EQ(tab.basket.untrashable, std::vector<uint64_t>{v1});
    EXPECT_TRUE(tab.basket.failures.contains(v1));
    // The panel offers permanent removal of what the trash refused: the
    // question names only that.
    const std::string question = basket_delete_message(tab, true);
    EXPECT_NE(question.find("1 item"), std::string::npos) << question;
    EXPECT_NE(question.find("video1.mkv"), std::string::npos) << question;
    EXPECT_EQ(question.find("video2.mkv"), std::string::npos) << question;
}

TEST(BasketWindow, ReadOnlyHidesEveryRemovingActionButKeepsCopy) {
    test::TempDir dir;
    fill_folder([&](const std::string& rel, size_t size) { dir.file(rel, size); });
    HarnessOptions options;
    options.start_folder = dir.path();
    Harness h(options);
    Tab& tab = scanned(h);
    h.app().read_only = true;
    std::string clipboard;
    h.app().services.set_clipboard_text = [&](const std::string& text) { clipboard = text; };
    const uint64_t v1 = node_at(tab, "video1.mkv");
    apply_content_action(h.app(), content_action::AddToBasket{{v1}, {}}, h.now());
    h.frame();
    for (const ImVec2 at : {kTrashButton, kDeleteButton}) h.click(at);
    apply_basket_action(h.app(), basket_action::MoveToTrash{}, h.now());
    apply_basket_action(h.app(), basket_action::AskDelete{false}, h.now());
    apply_basket_action(h.app(), basket_action::Delete{false}, h.now());
    h.frame();
    EXPECT_FALSE(tab.basket.remover);
    EXPECT_FALSE(tab.basket.confirm_delete);
    EXPECT_TRUE(fs::exists(dir.path() + "/video1.mkv"));
    // Where the removing buttons would be, the first button is Copy paths.
    h.click(kTrashButton);
    EXPECT_EQ(clipboard, dir.path() + "/video1.mkv\n");
}

TEST(BasketWindow, KeepOneAddsTheOtherCopiesAndAChangedCopyStays) {
    test::TempDir dir;
    std::string bytes(30000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 97);
    for (const char* d : {"a", "b", "c"}) {
        dir.dir(d);
        std::ofstream(dir.path() + "/" + d + "/photo.jpg", std::ios::binary) << bytes;
        std::ofstream(dir.path() + "/" + d + "/own", std::ios::binary) << d;
    }
    HarnessOptions options;
    options.start_folder = dir.path();
    Harness h(options);
    Tab& tab = scanned(h);
    show(h, ViewMode::Lists);
    lists_state(tab).kind = ListKind::Duplicates;
    h.frame();
    DuplicatesViewState& st = lists_state(tab).duplicates;
    const float below_switch = kRowsY;
    h.click(ImVec2(8 + 8 + 30, below_switch + 6 + 15));  // Find duplicates
    ASSERT_TRUE(h.run_until([&] { return st.result.has_value(); }));
    ASSERT_EQ(st.result->groups.size(), 1u);
    h.click(ImVec2(600, below_switch + 44 + 20));  // opens the group
    ASSERT_TRUE(st.open.contains(0));
    const auto copies = st.result->groups[0].copies;

    // "Keep this one" on the first copy's line: the other two go in, each
    // to be compared with the first before it goes.
    const float copy_y = below_switch + 44 + kDuplicateGroupHeight + 4 + 14;
    const float keep_right = 8 + 1184 - 8 - 110;
    h.click(ImVec2(keep_right - 10, copy_y));
    ASSERT_EQ(basket_of(tab), (std::vector<uint64_t>{copies[1].node, copies[2].node}));
    ASSERT_TRUE(tab.basket.duplicates.contains(copies[2].node)) << tab.basket.duplicates.size();
    EXPECT_EQ(tab.basket.duplicates.at(copies[2].node).kept, copies[0].node);

    // One of them changes before the removal: it stays, with the reason.
    const std::string changed_path = tab.tree.full_path(copies[1].node, tab.root_path);
    const std::string kept_path = tab.tree.full_path(copies[2].node, tab.root_path);
    std::ofstream(changed_path, std::ios::binary) << std::string(30000, 'z');
    apply_basket_action(h.app(), basket_action::MoveToTrash{}, h.now());
    ASSERT_TRUE(h.run_until([&] { return !tab.basket.remover; }));
    EXPECT_TRUE(fs::exists(changed_path));
    EXPECT_FALSE(fs::exists(kept_path));
    EXPECT_EQ(basket_of(tab), std::vector<uint64_t>{copies[1].node});
    ASSERT_TRUE(tab.basket.failures.contains(copies[1].node));
    EXPECT_EQ(tab.basket.failures.at(copies[1].node),
              fill(tr().dup_not_removed_changed, "photo.jpg"));
}

// The same for a group of duplicate folders: a folder goes only while the
// one that stays still holds all it holds, compared file by file.
TEST(BasketWindow, KeepOneAmongDuplicateFoldersComparesTheirWholeContent) {
    test::TempDir dir;
    std::string bytes(30000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 97);
    for (const char* d : {"a", "b", "c"}) {
        dir.dir(std::string(d) + "/album/inner");
        std::ofstream(dir.path() + "/" + d + "/album/photo.jpg", std::ios::binary) << bytes;
        std::ofstream(dir.path() + "/" + d + "/album/inner/raw.bin", std::ios::binary)
            << bytes.substr(0, 20000);
        std::ofstream(dir.path() + "/" + d + "/own", std::ios::binary) << d;
    }
    HarnessOptions options;
    options.start_folder = dir.path();
    Harness h(options);
    Tab& tab = scanned(h);
    show(h, ViewMode::Lists);
    lists_state(tab).kind = ListKind::Duplicates;
    h.frame();
    DuplicatesViewState& st = lists_state(tab).duplicates;
    const float below_switch = kRowsY;
    h.click(ImVec2(8 + 8 + 30, below_switch + 6 + 15));  // Find duplicates
    ASSERT_TRUE(h.run_until([&] { return st.result.has_value(); }));
    ASSERT_EQ(st.result->groups.size(), 1u);
    ASSERT_TRUE(st.result->groups[0].folders);
    h.click(ImVec2(600, below_switch + 44 + 20));  // opens the group
    const auto copies = st.result->groups[0].copies;
    const float copy_y = below_switch + 44 + kDuplicateGroupHeight + 4 + 14;
    const float keep_right = 8 + 1184 - 8 - 110;
    h.click(ImVec2(keep_right - 10, copy_y));
    ASSERT_EQ(basket_of(tab), (std::vector<uint64_t>{copies[1].node, copies[2].node}));
    EXPECT_EQ(tab.basket.duplicates.at(copies[1].node).kept, copies[0].node);

    // A file deep in one copy changes: that folder stays, the other goes.
    const std::string changed = tab.tree.full_path(copies[1].node, tab.root_path);
    const std::string gone = tab.tree.full_path(copies[2].node, tab.root_path);
    std::ofstream(changed + "/inner/raw.bin", std::ios::binary) << std::string(20000, 'z');
    apply_basket_action(h.app(), basket_action::MoveToTrash{}, h.now());
    ASSERT_TRUE(h.run_until([&] { return !tab.basket.remover; }));
    EXPECT_TRUE(fs::exists(changed + "/inner/raw.bin"));
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(basket_of(tab), std::vector<uint64_t>{copies[1].node});
    ASSERT_TRUE(tab.basket.failures.contains(copies[1].node));
    EXPECT_EQ(tab.basket.failures.at(copies[1].node), fill(tr().dup_not_removed_differs, "album"));
}

}  // namespace
}  // namespace vellora
