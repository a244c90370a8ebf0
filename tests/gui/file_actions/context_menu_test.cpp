// The context menu: opening at the target, closing on an outside click, and
// each action through the desktop hooks.
#include <gtest/gtest.h>

#include "gui/file_actions/context_menu.h"
#include "gui/file_actions/file_actions.h"
#include "gui/harness.h"
#include "gui/shell/ui_language.h"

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
        s.open_folder = [this](const std::string& p) { revealed.push_back(p); };
        s.move_to_trash = [this](const std::string& p) {
            trashed.push_back(p);
            return trash_works;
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

TEST(ContextMenu, StaysOnTheScreenNearItsEdge) {
    MenuFixture f;
    f.tab().view.context_target = ContextTarget{3, 1190, 790};
    f.menu_frame(ImVec2(0, 0));
    ImGuiWindow* w = ImGui::FindWindowByName("##context_menu");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Pos.x, 1200 - 188);
    EXPECT_EQ(w->Pos.y, 800 - 146);
}

TEST(ContextMenu, CopyAndRevealUseTheFullPathAndItsFolder) {
    const struct {
        uint64_t node;
        std::string path, folder;
    } cases[] = {
        {2, "/data/scan/sub/big.bin", "/data/scan/sub"},
        {1, "/data/scan/sub", "/data/scan"},  // a folder opens the one holding it
        {0, "/data/scan", "/data"},
    };
    for (const auto& c : cases) {
        MenuFixture f;
        f.open(c.node);
        f.click(kCopy);
        EXPECT_FALSE(f.tab().view.context_target.has_value());
        f.open(c.node);
        f.click(kReveal);
        EXPECT_EQ(f.copied, std::vector<std::string>{c.path});
        EXPECT_EQ(f.revealed, std::vector<std::string>{c.folder});
    }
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
        f.tab().layout_dirty = false;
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
        EXPECT_EQ(f.tab().layout_dirty, works);
    }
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
