// The context menu: opening at the target, closing on an outside click, and
// each action through the desktop hooks.
#include <gtest/gtest.h>

#include "gui/file_actions/context_menu.h"
#include "gui/file_actions/file_actions.h"
#include "gui/harness.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

using test::Harness;

// A tab with /data/scan holding a folder "sub" (node 1) with a file of 100
// bytes (node 2), and a file of 50 bytes (node 3) at the top.
struct MenuFixture {
    Harness h;
    std::vector<std::string> copied, revealed, trashed;
    bool trash_works = true;

    MenuFixture() {
        Tab& tab = h.app().active();
        tab.root_path = "/data/scan";
        const ScanMessage msgs[] = {
            ScanMessage::dir_started(0, 0, NO_PARENT, "scan"),
            ScanMessage::dir_started(0, 1, 0, "sub"),
            ScanMessage::file_scanned(0, 2, 1, 100, 4096, std::nullopt, "big.bin"),
            ScanMessage::dir_finished(0, 1, 1),
            ScanMessage::file_scanned(0, 3, 0, 50, 4096, std::nullopt, "small.txt"),
            ScanMessage::dir_finished(0, 0, 2),
        };
        for (const ScanMessage& m : msgs) tab.tree.apply(m);
        Services& s = h.app().services;
        s.set_clipboard_text = [this](const std::string& p) { copied.push_back(p); };
        s.open_folder = [this](const std::string& p) {
            revealed.push_back(p);
            return std::optional<std::string>();
        };
        s.move_to_trash = [this](const std::string& p) {
            trashed.push_back(p);
            return trash_works ? std::nullopt : std::optional<std::string>("Permission denied");
        };
    }
    Tab& tab() { return h.app().active(); }
    // One frame with only the menu, the pointer at `at` (pressed or not).
    bool menu_frame(ImVec2 at, bool down = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        const bool shown = show_context_menu(h.app());
        ImGui::Render();
        return shown;
    }
    void click(ImVec2 at) {
        menu_frame(at);
        menu_frame(at, true);
        menu_frame(at);
    }
    void open(uint64_t node) {
        tab().view.context_target = ContextTarget{node, 300, 200};
        menu_frame(ImVec2(0, 0));
    }
};

// Item centres inside a menu opened at (300, 200): 4 px margin, 28 px items
// with 2 px gaps, and the separator block between the two pairs.
const ImVec2 kCopy(390, 218), kReveal(390, 248), kRename(390, 298), kDelete(390, 328);

TEST(ContextMenu, ShowsOnlyWhileATargetIsSetAndClosesOnAnOutsideClick) {
    MenuFixture f;
    EXPECT_FALSE(f.menu_frame(ImVec2(0, 0)));
    f.open(3);
    EXPECT_TRUE(f.menu_frame(ImVec2(0, 0)));
    ImGuiWindow* w = ImGui::FindWindowByName("##context_menu");
    ASSERT_TRUE(w != nullptr && w->Active);
    EXPECT_EQ(w->Pos.x, 300);
    EXPECT_EQ(w->Pos.y, 200);
    EXPECT_EQ(w->Size.x, 188);
    EXPECT_EQ(w->Size.y, 146);
    f.click(ImVec2(390, 273));  // on the separator: inside, but no item
    EXPECT_TRUE(f.tab().view.context_target.has_value());
    f.click(ImVec2(800, 600));
    EXPECT_FALSE(f.tab().view.context_target.has_value());
    EXPECT_TRUE(f.copied.empty() && f.revealed.empty() && f.trashed.empty());
    EXPECT_FALSE(f.tab().pending_rename.has_value());
}

TEST(ContextMenu, OpensUpwardOrLeftwardWhereItWouldNotFit) {
    // The menu is 188 × 146 in a 1200 × 800 window.
    const struct {
        ImVec2 pointer, corner;
    } cases[] = {
        {{300, 200}, {300, 200}},     // room everywhere: below and right of the pointer
        {{1190, 790}, {1002, 644}},   // bottom-right corner: up and to the left
        {{300, 790}, {300, 644}},     // bottom edge: upward only
        {{1100, 200}, {912, 200}},    // right edge: leftward only
        {{100, 100}, {100, 100}},
        {{1190, 100}, {1002, 100}},
    };
    for (const auto& c : cases) {
        MenuFixture f;
        f.tab().view.context_target = ContextTarget{3, c.pointer.x, c.pointer.y};
        f.menu_frame(ImVec2(0, 0));
        ImGuiWindow* w = ImGui::FindWindowByName("##context_menu");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Pos.x, c.corner.x) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(w->Pos.y, c.corner.y) << c.pointer.x << "," << c.pointer.y;
    }
    // A window smaller than the menu shows it from its top-left corner.
    EXPECT_EQ(menu_position(ImVec2(50, 50), ImVec2(100, 100)).x, 0);
    EXPECT_EQ(menu_position(ImVec2(50, 50), ImVec2(100, 100)).y, 0);
}

TEST(ContextMenu, RenameOpensTheDialogWithTheCurrentName) {
    MenuFixture f;
    f.open(3);
    f.click(kRename);
    ASSERT_TRUE(f.tab().pending_rename.has_value());
    EXPECT_EQ(f.tab().pending_rename->node, 3u);
    EXPECT_EQ(f.tab().pending_rename->name, "small.txt");
}

TEST(ContextMenu, DeleteRemovesTheNodeOnlyWhenTheTrashTookIt) {
    for (const bool works : {true, false}) {
        MenuFixture f;
        f.trash_works = works;
        f.tab().view.layout.expanded_folders.insert(1);
        f.tab().view.layout.layout_dirty = false;
        f.open(1);
        f.click(kDelete);
        EXPECT_EQ(f.trashed, std::vector<std::string>{"/data/scan/sub"});
        const NodeRef root = f.tab().tree[0];
        EXPECT_EQ(root.size(), works ? 50u : 150u);
        EXPECT_EQ(root.file_count(), works ? 1u : 2u);
        EXPECT_EQ(root.children().size(), works ? 1u : 2u);
        EXPECT_EQ(f.tab().tree[1].name(), works ? "" : "sub");
        EXPECT_EQ(f.tab().tree[1].size(), 100u);  // the removed node keeps its sizes
        EXPECT_EQ(f.tab().view.layout.expanded_folders.count(1), works ? 0u : 1u);
        EXPECT_EQ(f.tab().view.layout.layout_dirty, works);
    }
}

// Two files whose names differ only in bytes that are not UTF-8 share their
// repaired text; every action reaches the one that was pointed at.
TEST(ContextMenu, NamesThatDifferOnlyInInvalidBytesAreActedOnByTheirOwnBytes) {
    auto with_raw = [](ScanMessage m, std::string raw) {
        m.raw_name = std::move(raw);
        return m;
    };
    const std::string repaired = "x\xEF\xBF\xBD";
    for (const uint64_t node : {4u, 5u}) {
        MenuFixture f;
        Tab& tab = f.tab();
        tab.tree.apply(with_raw(ScanMessage::file_scanned(0, 4, 0, 5000, 8192, std::nullopt, repaired),
                                "x\xFF"));
        tab.tree.apply(with_raw(ScanMessage::file_scanned(0, 5, 0, 7, 4096, std::nullopt, repaired),
                                "x\xFE"));
        const std::string expected = std::string("/data/scan/") + (node == 4 ? "x\xFF" : "x\xFE");
        f.open(node);
        f.click(kCopy);
        f.open(node);
        f.click(kDelete);
        EXPECT_EQ(f.copied, std::vector<std::string>{expected});
        EXPECT_EQ(f.trashed, std::vector<std::string>{expected});
        EXPECT_TRUE(tab.tree[node].name().empty()) << "the trashed one leaves the tree";
        EXPECT_EQ(tab.tree[node == 4 ? 5 : 4].name(), repaired) << "its twin stays";
        for (const Toast& t : f.h.app().toasts.items) EXPECT_NE(t.kind, ToastKind::Error);
    }
}

TEST(ContextMenu, ANameWhoseBytesAreUnknownIsRefusedWithAnError) {
    // A scan read back from a saved file has only the repaired text of such
    // names; acting on that text could hit a sibling literally named so. The
    // same holds below a folder whose name was repaired.
    const std::string repaired = "x\xEF\xBF\xBD";
    auto reopened = [&](Tab& tab) {
        tab.tree = ScanTree();
        auto push = [&](const char* name, std::optional<uint64_t> parent, bool dir,
                        std::vector<uint64_t> children) {
            NodeData d;
            d.name = name;
            d.parent = parent;
            d.is_dir = dir;
            if (dir) d.children = std::move(children);
            d.size = 10;
            ASSERT_TRUE(tab.tree.push_node(d));
        };
        push("scan", std::nullopt, true, {1, 2, 4});
        push(repaired.c_str(), 0, false, {});
        push(("d" + repaired).c_str(), 0, true, {3});
        push("ok", 2, false, {});
        push("fine", 0, false, {});
    };
    for (const uint64_t node : {1u, 3u}) {
        for (const ImVec2 entry : {kCopy, kReveal, kRename, kDelete}) {
            MenuFixture f;
            reopened(f.tab());
            f.open(node);
            f.click(entry);
            EXPECT_TRUE(f.copied.empty() && f.revealed.empty() && f.trashed.empty());
            EXPECT_FALSE(f.tab().pending_rename.has_value());
            EXPECT_FALSE(f.tab().tree[node].name().empty());
            ASSERT_EQ(f.h.app().toasts.items.size(), 1u);
            EXPECT_EQ(f.h.app().toasts.items[0].kind, ToastKind::Error);
            EXPECT_EQ(f.h.app().toasts.items[0].message,
                      fill(tr().file_action_raw_unknown, f.tab().tree[node].name()));
        }
    }
    // A valid name beside them is still acted on.
    MenuFixture f;
    reopened(f.tab());
    f.open(4);
    f.click(kDelete);
    EXPECT_EQ(f.trashed, std::vector<std::string>{"/data/scan/fine"});
    ASSERT_EQ(f.h.app().toasts.items.size(), 1u);
    EXPECT_EQ(f.h.app().toasts.items[0].kind, ToastKind::Success);
}

TEST(ContextMenu, ANodeOutsideTheTreeIsLeftAlone) {
    MenuFixture f;
    f.open(42);
    f.click(kDelete);
    f.open(42);
    f.click(kCopy);
    EXPECT_TRUE(f.trashed.empty() && f.copied.empty());
    remove_deleted_node(f.tab(), 42);
    EXPECT_EQ(f.tab().tree[0].size(), 150u);
}

TEST(ContextMenu, LabelsFollowTheLanguage) {
    Harness h;
    EXPECT_EQ(file_action_label(FileAction::Reveal), "Reveal in Files");
    set_language(language_holder(), Language::Russian);
    EXPECT_EQ(file_action_label(FileAction::Reveal), "Показать в Файлах");
    EXPECT_EQ(file_action_label(FileAction::Copy), "Скопировать путь");
}

}  // namespace
}  // namespace vellora
