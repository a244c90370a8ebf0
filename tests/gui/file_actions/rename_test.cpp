// Renaming: which names are refused, the rename that never replaces an
// entry (with and without the kernel's help), and the rename dialog.
#include <unistd.h>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "gui/dialogs/dialogs.h"
#include "gui/harness.h"
#include "gui/file_actions/rename.h"
#include "gui/base/input_pacing.h"
#include "gui/base/ui_language.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using test::Harness;
using test::HarnessOptions;
using test::TempDir;

// A kernel or filesystem without RENAME_NOREPLACE.
int unsupported_renameat2(int, const char*, int, const char*, unsigned int) {
    errno = ENOSYS;
    return -1;
}
int rejecting_renameat2(int, const char*, int, const char*, unsigned int) {
    errno = EINVAL;
    return -1;
}

// Collects the entry names directly inside dir into a set, so comparisons ignore directory order.
// directory_iterator throws if dir cannot be opened.
std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Dots, spaces and shell characters are accepted. Refused are the empty name, "." and "..", any
// slash, and an embedded NUL; that last case is built with an explicit length of 3, because a
// plain literal would end at the NUL.
TEST(EntryName, RefusesNamesThatWouldLeaveTheFolder) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"report.pdf", true},
        {".hidden", true},
        {"...", true},
        {"a b;$(x)", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/etc", false},
        {"dir/", false},
        {std::string("a\0b", 3), false},
    };
    // The name is streamed on failure so the failing case is visible in the output.
    for (const auto& c : cases) EXPECT_EQ(is_plain_entry_name(c.name), c.plain) << c.name;
}

// Two files whose raw names differ only in bytes that are not valid text both get the same display
// name, so rename_node can tell them apart only by each node's raw_name.
TEST(RenameNode, OfTwoNamesThatDifferOnlyInInvalidBytesRenamesThePointedOne) {
    TempDir dir;
    const std::string root = dir.dir("scan");
    // The names are written through fopen, so their bytes reach the filesystem unchanged.
    for (const char* raw : {"x\xFF", "x\xFE"}) {
        FILE* file = std::fopen((root + "/" + raw).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    const std::string repaired = "x\xEF\xBF\xBD";
    Tab tab;
    tab.root_path = root;
    // Node 0 is the scanned folder. Nodes 1 and 2 are its files: each carries its own raw name,
    // and both share one display name.
    tab.tree.apply(ScanMessage::dir_started(0, 0, NO_PARENT, "scan"));
    for (const auto& [node, raw] : {std::pair<uint64_t, const char*>{1, "x\xFF"}, {2, "x\xFE"}}) {
        ScanMessage m = ScanMessage::file_scanned(0, node, 0, 0, 0, std::nullopt, repaired);
        m.raw_name = raw;
        tab.tree.apply(m);
    }
    // Renaming node 2 must move only the file with the second raw name. The first file keeps its
    // bytes on disk, and node 1 keeps its display name.
    ASSERT_TRUE(rename_node(tab, 2, "y"));
    EXPECT_EQ(listing(root), (std::set<std::string>{"x\xFF", "y"}));
    EXPECT_EQ(tab.tree[2].name(), "y");
    EXPECT_EQ(tab.tree[1].name(), repaired);
}

// The same checks run three times: with a null Renameat2Call, then with the ENOSYS function and
// then with the EINVAL function above.
TEST(RenameNoReplace, RenamesAFreeNameAndRefusesATakenOneOnEveryPath) {
    for (const Renameat2Call call :
         {Renameat2Call{nullptr}, &unsupported_renameat2, &rejecting_renameat2}) {
        TempDir dir;
        const std::string a = dir.file("a.txt", 3);
        const std::string b = dir.file("b.txt", 5);
        // A dangling link must still count as taken. A check that follows links, such as
        // fs::exists, would find nothing there.
        ASSERT_EQ(::symlink("nowhere", (dir.path() + "/dangling").c_str()), 0);

        // Both renames onto existing names return Taken. Sizes 3 and 5 and the link stay as they
        // were, which shows nothing was replaced.
        EXPECT_EQ(rename_no_replace(a, b, call), RenameOutcome::Taken);
        EXPECT_EQ(rename_no_replace(a, dir.path() + "/dangling", call), RenameOutcome::Taken);
        EXPECT_EQ(fs::file_size(a), 3u);
        EXPECT_EQ(fs::file_size(b), 5u);
        EXPECT_TRUE(fs::is_symlink(dir.path() + "/dangling"));

        EXPECT_EQ(rename_no_replace(a, dir.path() + "/c.txt", call), RenameOutcome::Renamed);
        EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"b.txt", "c.txt", "dangling"}));
        // a.txt is gone after the successful rename, so this returns Failed, not Taken: the source
        // is missing, and the target is free.
        EXPECT_EQ(rename_no_replace(a, dir.path() + "/d.txt", call), RenameOutcome::Failed);
    }
}

// A tab showing a scanned folder "scan" with file0.txt … file2.txt, both in
// the tree and on disk.
struct RenameFixture {
    Harness h;
    TempDir disk;
    std::string root;

    // Loads a three-file scan into the active tab's tree and creates matching 10-byte files on
    // disk. The tree sizes come from small_scan_messages (1000, 2000 and 3000), not from the disk.
    explicit RenameFixture(HarnessOptions options = {})
        : h(std::move(options)), root(disk.dir("scan")) {
        Tab& tab = h.app().active();
        tab.root_path = root;
        for (const ScanMessage& m : test::small_scan_messages(0, "scan", 3)) tab.tree.apply(m);
        for (int i = 0; i < 3; ++i) disk.file("scan/file" + std::to_string(i) + ".txt", 10);
        h.frame();
    }
    Tab& tab() { return h.app().active(); }
    // Opens the dialog by setting pending_rename. Three frames pass before the field holds the
    // keyboard focus, so later typing reaches it.
    void open(uint64_t node, const std::string& text) {
        tab().pending_rename = PendingRename{node, text};
        h.frame();
        h.frame();
        h.frame();  // the field has taken the keyboard focus
    }
    // A window the toolkit still knows but did not draw this frame is inactive, so it counts as
    // not shown.
    bool dialog_shown() {
        const std::string name = std::string(tr().rename_title) + "##modal:rename";
        ImGuiWindow* w = ImGui::FindWindowByName(name.c_str());
        return w != nullptr && w->Active;
    }
    // The "Rename" button, and "Cancel" to its left.
    std::string window() const { return std::string(tr().rename_title) + "##modal:rename"; }
    // Finds the button as the bounding box of every kDialogPrimary vertex in the dialog, so that
    // colour must belong only to the Rename button there.
    ImVec2 rename_button() const {
        const auto r = h.colour_bounds(window().c_str(), kDialogPrimary.im());
        EXPECT_TRUE(r.has_value());
        return r ? r->GetCenter() : ImVec2();
    }
    // Cancel is located relative to Rename: 28 pixels (8 plus 20) left of Rename's left edge, at
    // its vertical centre. A Rename button starting at x=500 gives a click at x=472.
    ImVec2 cancel_button() const {
        const auto r = h.colour_bounds(window().c_str(), kDialogPrimary.im());
        return r ? ImVec2(r->Min.x - 8 - 20, r->GetCenter().y) : ImVec2();
    }
};

TEST(RenameDialog, EnterRenamesWhatWasTypedOnDiskAndInTheTree) {
    RenameFixture f;
    f.open(1, "file0.txt");
    EXPECT_TRUE(f.dialog_shown());
    f.h.type("-old");
    EXPECT_EQ(f.tab().pending_rename->name, "file0.txt-old");
    f.h.press_enter();
    EXPECT_FALSE(f.tab().pending_rename.has_value());
    EXPECT_FALSE(f.dialog_shown());
    EXPECT_EQ(f.tab().tree[1].name(), "file0.txt-old");
    EXPECT_EQ(listing(f.root), (std::set<std::string>{"file0.txt-old", "file1.txt", "file2.txt"}));
    // Node 0's size is the sum of the scanned sizes, 1000 + 2000 + 3000 = 6000, and the rename
    // must leave it unchanged.
    EXPECT_EQ(f.tab().tree[0].size(), 6000u);  // sizes stay as they were
}

TEST(RenameDialog, LooksTheSameInBothThemes) {
    // Every colour drawn in the dialog, with the typed name in the field,
    // leaving out the two themes' outline colours: the window's own outline
    // follows the theme.
    const ImU32 outlines[] = {make_palette(true).border.im(), make_palette(false).border.im()};
    // Builds a whole fixture for each theme and opens the dialog with the same text. Colours are
    // kept as a multiset, so both the colours and the count of vertices of each colour must match.
    auto colours = [&](const char* theme) {
        HarnessOptions options;
        options.config_text = theme;
        RenameFixture f(std::move(options));
        f.open(1, "file0.txt");
        std::multiset<ImU32> out;
        for (const ImDrawVert& v : f.h.window_vertices(f.window().c_str())) {
            if (v.col != outlines[0] && v.col != outlines[1]) out.insert(v.col);
        }
        return out;
    };
    const auto light = colours(R"({"theme": "Light"})");
    // Guards the comparison: if no kDialogText vertex were drawn, two empty results could still
    // match.
    EXPECT_GT(light.count(kDialogText.im()), 0u) << "the title and the typed name";
    EXPECT_EQ(light, colours(R"({"theme": "Dark"})"));
}

TEST(RenameDialog, FramesComeUntilTheFieldHasTheFocus) {
    // Typing right after the dialog opens must not be lost: the frame in
    // which the field takes the focus follows without waiting for input.
    RenameFixture f;
    f.tab().pending_rename = PendingRename{1, "file0.txt"};
    f.h.frame();
    // Right after the dialog opens, the repaint policy asks for an immediate frame instead of
    // waiting for input.
    EXPECT_EQ(repaint_policy(f.h.app()).kind, RepaintRequest::Now);
    f.h.frame();
    f.h.frame();
    // Then only the caret's blinking asks for frames, a few times a second.
    const RepaintRequest r = repaint_policy(f.h.app());
    EXPECT_EQ(r.kind, RepaintRequest::After);
    // Once focused, the requests are delayed ones of at least 390 ms.
    EXPECT_GE(r.delay, std::chrono::milliseconds(390));
    f.h.type("-x");
    EXPECT_EQ(f.tab().pending_rename->name, "file0.txt-x");
}

TEST(RenameDialog, ACtrlAChordSentAllAtOnceSelectsTheNameBeforeTheTyping) {
    // Remote desktops send a chord and what follows in one burst, Ctrl let
    // go before A. The events reach the toolkit as the window paces them,
    // and as its backend applies them (key codes and modifier bits of GLFW).
    constexpr int kLeftCtrl = 341, kA = 65, kCtrlBit = 2, kPress = 1, kRelease = 0;
    RenameFixture f;
    f.tab().pending_rename = PendingRename{1, "file0.txt"};
    for (int i = 0; i < 3; ++i) f.h.frame();
    ImGuiIO& io = ImGui::GetIO();
    // The A slot is pointed at the backend's key code so KeysDown indexes match the paced events.
    // The old mapping is put back before the check.
    const int saved_a = io.KeyMap[ImGuiKey_A];
    io.KeyMap[ImGuiKey_A] = kA;
    InputPacer pacer(2);
    // Releases of Left Ctrl are held back, so Ctrl is still down in the frame that sees A.
    pacer.hold_modifier_releases(kRelease, {{kLeftCtrl, kCtrlBit}});
    // Applies an event as the backend would: characters go to the input queue, keys set KeysDown,
    // and Ctrl follows the Left Ctrl key.
    auto deliver = [&io](const PacedEvent& e) {
        if (e.kind == PacedEvent::Char) {
            io.AddInputCharacter(e.codepoint);
            return;
        }
        io.KeysDown[e.key] = e.action != kRelease;
        io.KeyCtrl = io.KeysDown[kLeftCtrl];
    };
    const PacedEvent burst[] = {
        {PacedEvent::Key, kLeftCtrl, 0, kPress, 0, 0},
        {PacedEvent::Key, kA, 0, kPress, kCtrlBit, 0},
        {PacedEvent::Key, kLeftCtrl, 0, kRelease, kCtrlBit, 0},
        {PacedEvent::Key, kA, 0, kRelease, 0, 0},
        {PacedEvent::Char, 0, 0, 0, 0, 'x'},
    };
    // Events the pacer does not hold are delivered at once. Held ones come out of frame_done after
    // a frame, and frames continue until nothing is held.
    for (const PacedEvent& e : burst) {
        if (pacer.offer(e)) deliver(e);
    }
    f.h.frame();
    while (pacer.holding()) {
        for (const PacedEvent& e : pacer.frame_done()) deliver(e);
        f.h.frame();
    }
    f.h.frame();
    io.KeyMap[ImGuiKey_A] = saved_a;
    // Only "x" is left: Ctrl+A selected the whole name, and the typed character then replaced it.
    EXPECT_EQ(f.tab().pending_rename->name, "x");
}

TEST(RenameDialog, TheRenameButtonDoesWhatEnterDoes) {
    RenameFixture f;
    f.open(2, "renamed.txt");
    f.h.click(f.rename_button());
    EXPECT_FALSE(f.tab().pending_rename.has_value());
    EXPECT_EQ(f.tab().tree[2].name(), "renamed.txt");
    EXPECT_TRUE(fs::exists(f.root + "/renamed.txt"));
}

TEST(RenameDialog, EscapeAndCancelCloseWithoutRenaming) {
    for (const bool escape : {true, false}) {
        RenameFixture f;
        f.open(1, "other.txt");
        if (escape) {
            f.h.press(Key::Escape);
        } else {
            f.h.click(f.cancel_button());
        }
        EXPECT_FALSE(f.tab().pending_rename.has_value()) << escape;
        EXPECT_EQ(f.tab().tree[1].name(), "file0.txt");
        EXPECT_EQ(listing(f.root), (std::set<std::string>{"file0.txt", "file1.txt", "file2.txt"}));
    }
}

TEST(RenameDialog, UnusableNamesCloseTheDialogWithoutTouchingTheDisk) {
    const struct {
        uint64_t node;
        std::string name;
    } cases[] = {
        {1, ""},          {1, "file0.txt"},  // empty, unchanged
        {1, "sub/x.txt"}, {1, "../x.txt"},  {1, ".."}, {1, "."}, {1, std::string("x\0y", 3)},
        {1, "file1.txt"},  // taken by a sibling: never replaced
        {99, "x.txt"},     // no such node any more
    };
    for (const auto& c : cases) {
        RenameFixture f;
        f.open(c.node, c.name);
        f.h.click(f.rename_button());
        EXPECT_FALSE(f.tab().pending_rename.has_value()) << c.name;
        EXPECT_EQ(f.tab().tree[1].name(), "file0.txt") << c.name;
        EXPECT_EQ(listing(f.root), (std::set<std::string>{"file0.txt", "file1.txt", "file2.txt"}))
            << c.name;
        // Nothing may appear beside "scan", so names such as "../x.txt" must not reach the parent
        // folder.
        EXPECT_EQ(listing(f.disk.path()), std::set<std::string>{"scan"}) << c.name;
        // file1.txt keeping its 10 bytes shows the taken name was never overwritten.
        EXPECT_EQ(fs::file_size(f.root + "/file1.txt"), 10u);
    }
}

TEST(RenameDialog, ATakenNameIsRefusedAlsoWithoutKernelSupport) {
    RenameFixture f;
    // Through the ENOSYS function, renaming onto file2.txt must still fail and leave both the tree
    // and the disk untouched.
    EXPECT_FALSE(rename_node(f.tab(), 1, "file2.txt", &unsupported_renameat2));
    EXPECT_EQ(f.tab().tree[1].name(), "file0.txt");
    EXPECT_TRUE(rename_node(f.tab(), 1, "free.txt", &unsupported_renameat2));
    EXPECT_EQ(f.tab().tree[1].name(), "free.txt");
    EXPECT_EQ(listing(f.root), (std::set<std::string>{"free.txt", "file1.txt", "file2.txt"}));
}

TEST(RenameDialog, RenamingTheScannedFolderMovesTheTabWithIt) {
    RenameFixture f;
    EXPECT_TRUE(rename_node(f.tab(), 0, "moved", nullptr));
    // root_path follows the folder's new name, and the full paths of children are built from it.
    EXPECT_EQ(*f.tab().root_path, f.disk.path() + "/moved");
    EXPECT_EQ(f.tab().tree.full_path(1, f.tab().root_path), f.disk.path() + "/moved/file0.txt");
    EXPECT_TRUE(fs::exists(f.disk.path() + "/moved/file0.txt"));
}

TEST(RenameDialog, KeepsTheTypedTextOfAnotherTabUntilItIsShownAgain) {
    RenameFixture f;
    f.open(1, "file0.txt");
    f.h.type("-a");
    // Switching to a new tab hides the dialog. Switching back shows it after two frames, with the
    // half-typed text kept and typing continuing from it.
    f.h.app().tabs.emplace_back();
    f.h.app().active_tab = 1;
    f.h.frame();
    EXPECT_FALSE(f.dialog_shown());
    f.h.app().active_tab = 0;
    f.h.frame();
    f.h.frame();
    EXPECT_TRUE(f.dialog_shown());
    EXPECT_EQ(f.tab().pending_rename->name, "file0.txt-a");
    f.h.type("b");
    EXPECT_EQ(f.tab().pending_rename->name, "file0.txt-ab");
}

}  // namespace
}  // namespace vellora
