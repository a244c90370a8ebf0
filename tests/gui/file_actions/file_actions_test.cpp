// The real desktop operations: starting "xdg-open" without a shell and
// without zombies, and the trash (in the test's own data folder).
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "gui/file_actions/file_actions.h"
#include "gui/file_actions/trash.h"
#include "gui/harness.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using test::Harness;
using test::TempDir;

// The f_type that statfs reports for a tmpfs mount, the kernel's TMPFS_MAGIC.
constexpr long kTmpfsMagic = 0x01021994;

// Only an absolute path yields a folder: "/home" gives "/". The root, an empty path and a relative
// path give an empty string.
TEST(Reveal, OpensTheParentOfAnAbsolutePathOnly) {
    const struct {
        std::string path, folder;
    } cases[] = {{"/home/user/a/b.txt", "/home/user/a"},
                 {"/home", "/"},
                 {"/", ""},
                 {"", ""},
                 {"relative/x", ""}};
    for (const auto& c : cases) EXPECT_EQ(reveal_folder_for(c.path), c.folder) << c.path;
}

// A fake xdg-open put first on PATH writes each argument on its own line into a ".part" file and
// then renames it, so the waiting loop never reads half a file. The folder name holds a space, a
// semicolon and $(...). If any shell parsed it, the output would differ from exactly one line or
// "pwned" files would appear.
TEST(Reveal, StartsXdgOpenWithTheFolderAsItsOnlyArgumentAndNoShell) {
    TempDir dir;
    const std::string bin = dir.dir("bin");
    const std::string out = dir.path() + "/args";
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << out
               << ".part\n"
               << "mv " << out << ".part " << out << "\n";
    }
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    ::setenv("PATH", (bin + ":" + saved).c_str(), 1);
    const std::string folder = dir.path() + "/a b;touch pwned $(touch pwned2)";
    open_in_file_manager(folder);
    ::setenv("PATH", saved.c_str(), 1);
    // Polls for at most 500 × 10 ms, five seconds, for the script's output to appear.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), folder + "\n");
    EXPECT_FALSE(fs::exists("pwned") || fs::exists("pwned2"));
}

TEST(Reveal, LeavesNoChildProcessBehind) {
    TempDir dir;
    const std::string bin = dir.dir("bin");
    { std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nexit 0\n"; }
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    ::setenv("PATH", (bin + ":" + saved).c_str(), 1);
    // Five launches in a row, each reporting no error, give five children that must all be reaped.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(open_in_file_manager(dir.path()), std::nullopt);
    ::setenv("PATH", saved.c_str(), 1);
    // The watchers collect every child: soon none is left, ended or running.
    // (WNOWAIT looks without collecting, so the test never does it for them.)
    bool none_left = false;
    for (int i = 0; i < 500 && !none_left; ++i) {
        siginfo_t info {};
        errno = 0;
        // errno is cleared first, so a leftover ECHILD cannot count. With WNOWAIT a finished child
        // is only looked at, so ECHILD here means no child remains, finished or running.
        none_left = ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
        if (!none_left) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(none_left);
}

// GLib reads the data folder once per process; the trash tests need it to be
// this harness's own (ctest runs every test in a process of its own).
bool trash_is_isolated(const Harness& h) {
    // GLib caches these folders for the whole process. If another harness fixed them first,
    // trashing would reach the wrong place.
    return g_get_user_data_dir() == h.home().path() + "/data" &&
           g_get_home_dir() == h.home().path();
}

// A trashed file lands under Trash/files with a matching .trashinfo under Trash/info, as the
// freedesktop trash layout has it.
TEST(Trash, MovesTheFileIntoTheUsersTrashFolder) {
    Harness h;
    if (!trash_is_isolated(h)) GTEST_SKIP() << "GLib fixed its folders earlier in this process";
    const std::string file = h.home().file("scan/doomed.txt", 10);
    ASSERT_EQ(trash_path(file).error, std::nullopt);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(h.home().path() + "/data/Trash/files/doomed.txt"));
    EXPECT_TRUE(fs::exists(h.home().path() + "/data/Trash/info/doomed.txt.trashinfo"));
}

// Needs a writable tmpfs at /dev/shm. The process id in the folder name keeps concurrent runs
// apart. After the refused delete the file, the node and the root size stay as they were, and one
// error toast names the file.
TEST(Trash, AFileThatCannotBeTrashedLeavesTheTreeUnchanged) {
    struct statfs fs_info {};
    if (::statfs("/dev/shm", &fs_info) != 0 || fs_info.f_type != kTmpfsMagic ||
        ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no writable tmpfs at /dev/shm to hold an untrashable file";
    }
    Harness h;
    const std::string root = "/dev/shm/vellora-trash-test-" + std::to_string(::getpid());
    fs::create_directories(root);
    std::ofstream(root + "/keep.txt") << "data";
    Tab& tab = h.app().active();
    tab.root_path = root;
    for (const ScanMessage& m :
         test::small_scan_messages(0, fs::path(root).filename().string(), 0)) {
        tab.tree.apply(m);
    }
    tab.tree.apply(ScanMessage::file_scanned(0, 1, 0, 4, 4096, std::nullopt, "keep.txt"));
    const uint64_t before = tab.tree[0].size();
    perform_file_action(h.app(), FileAction::Delete, 1);
    EXPECT_TRUE(fs::exists(root + "/keep.txt"));
    EXPECT_EQ(h.app().active().tree[1].name(), "keep.txt");
    EXPECT_EQ(h.app().active().tree[0].size(), before);
    // The failure is said, with the name.
    ASSERT_EQ(h.app().toasts.items.size(), 1u);
    EXPECT_EQ(h.app().toasts.items[0].kind, ToastKind::Error);
    EXPECT_NE(h.app().toasts.items[0].message.find("keep.txt"), std::string::npos);
    fs::remove_all(root);
}

// A folder moved to the trash through the menu's action and brought back by
// the Undo of its notification: on disk from the trash folder, in the tree
// with its sizes, and a second Undo of the same entry finds nothing to bring.
TEST(Trash, UndoBringsTheEntryBackOnDiskAndIntoTheTree) {
    // The real trash and restore functions are plugged into the services. The root holds 300 + 20
    // = 320 bytes, and deleting "sub" leaves 20. Undo brings the file back and empties Trash/info,
    // and it restores the nodes and the size of 320. A second Undo of the same entry gives an
    // error toast and adds nothing.
    Harness h;
    if (!trash_is_isolated(h)) GTEST_SKIP() << "GLib fixed its folders earlier in this process";
    const std::string root = h.home().path() + "/scan";
    h.home().file("scan/sub/a.bin", 300);
    h.home().file("scan/keep.txt", 20);
    Tab& tab = h.app().active();
    tab.root_path = root;
    tab.tree.apply(ScanMessage::dir_started(0, 0, NO_PARENT, "scan"));
    tab.tree.apply(ScanMessage::dir_started(0, 1, 0, "sub"));
    tab.tree.apply(ScanMessage::file_scanned(0, 2, 1, 300, 4096, std::nullopt, "a.bin"));
    tab.tree.apply(ScanMessage::dir_finished(0, 1, 1));
    tab.tree.apply(ScanMessage::file_scanned(0, 3, 0, 20, 4096, std::nullopt, "keep.txt"));
    tab.tree.apply(ScanMessage::dir_finished(0, 0, 2));
    const uint64_t size = tab.tree[0].size();
    h.app().services.move_to_trash = trash_path;
    h.app().services.restore_from_trash = restore_from_trash;

    perform_file_action(h.app(), FileAction::Delete, 1);
    EXPECT_FALSE(fs::exists(root + "/sub"));
    EXPECT_FALSE(node_alive(tab.tree, 1));
    EXPECT_FALSE(node_alive(tab.tree, 2)) << "what was inside left with it";
    EXPECT_EQ(tab.tree[0].size(), 20u);
    ASSERT_EQ(h.app().toasts.items.size(), 1u);
    EXPECT_EQ(h.app().toasts.items[0].button, "Undo");
    ASSERT_EQ(h.app().trashed.size(), 1u);

    const TrashedEntry entry = h.app().trashed[0];
    undo_trash(h.app(), entry, h.now());
    EXPECT_TRUE(fs::exists(root + "/sub/a.bin"));
    EXPECT_TRUE(fs::is_empty(h.home().path() + "/data/Trash/info"));
    EXPECT_TRUE(node_alive(tab.tree, 2));
    EXPECT_EQ(tab.tree[1].name(), "sub");
    EXPECT_EQ(tab.tree[0].size(), size);
    EXPECT_EQ(tab.tree[0].children().size(), 2u);
    EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Success);

    undo_trash(h.app(), entry, h.now());
    EXPECT_EQ(h.app().toasts.items.back().kind, ToastKind::Error);
    EXPECT_EQ(tab.tree[0].size(), size) << "nothing is added twice";
}

// Two entries trashed from the same path within one second (their deletion
// dates tie): each Undo brings back exactly the entry its move made, and never
// over an entry that took the path meanwhile.
TEST(Trash, RestoreTakesExactlyTheEntryTheMoveMadeAndNeverReplaces) {
    // Each trashed copy gets its own spot name. Restoring over a path that exists again is refused
    // and keeps the 3-byte file. Once that file is removed, the first spot brings back the 1-byte
    // file, but only once. A spot is refused for a different original path and for a name with
    // "../". The second spot then restores the 2-byte file.
    Harness h;
    if (!trash_is_isolated(h)) GTEST_SKIP() << "GLib fixed its folders earlier in this process";
    const std::string file = h.home().path() + "/w/f.txt";
    h.home().file("w/f.txt", 1);
    const TrashOutcome first = trash_path(file);
    ASSERT_EQ(first.error, std::nullopt);
    h.home().file("w/f.txt", 2);
    const TrashOutcome second = trash_path(file);
    ASSERT_EQ(second.error, std::nullopt);
    ASSERT_TRUE(first.spot.known());
    ASSERT_TRUE(second.spot.known());
    EXPECT_NE(first.spot.name, second.spot.name);
    h.home().file("w/f.txt", 3);
    EXPECT_NE(restore_from_trash(file, first.spot), std::nullopt) << "the path is taken";
    EXPECT_EQ(fs::file_size(file), 3u);
    fs::remove(file);
    EXPECT_EQ(restore_from_trash(file, first.spot), std::nullopt);
    EXPECT_EQ(fs::file_size(file), 1u);
    EXPECT_NE(restore_from_trash(file, first.spot), std::nullopt) << "restored once";
    fs::remove(file);
    EXPECT_NE(restore_from_trash(h.home().path() + "/w/other", second.spot), std::nullopt)
        << "an entry trashed from another path";
    EXPECT_NE(restore_from_trash(file, TrashSpot{second.spot.folder, "../" + second.spot.name}),
              std::nullopt);
    EXPECT_EQ(restore_from_trash(file, second.spot), std::nullopt);
    EXPECT_EQ(fs::file_size(file), 2u);
}

}  // namespace
}  // namespace vellora
