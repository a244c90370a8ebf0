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
#include "gui/harness.h"

namespace vellora {
namespace {

namespace fs = std::filesystem;
using test::Harness;
using test::TempDir;

constexpr long kTmpfsMagic = 0x01021994;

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
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(start_detached({"true"}));
    EXPECT_FALSE(start_detached({"vellora-no-such-program"}));
    // Every child was collected already: nothing is left to wait for.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// GLib reads the data folder once per process; the trash tests need it to be
// this harness's own (ctest runs every test in a process of its own).
bool trash_is_isolated(const Harness& h) {
    return g_get_user_data_dir() == h.home().path() + "/data" &&
           g_get_home_dir() == h.home().path();
}

TEST(Trash, MovesTheFileIntoTheUsersTrashFolder) {
    Harness h;
    if (!trash_is_isolated(h)) GTEST_SKIP() << "GLib fixed its folders earlier in this process";
    const std::string file = h.home().file("scan/doomed.txt", 10);
    ASSERT_TRUE(move_path_to_trash(file));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(h.home().path() + "/data/Trash/files/doomed.txt"));
    EXPECT_TRUE(fs::exists(h.home().path() + "/data/Trash/info/doomed.txt.trashinfo"));
}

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
    EXPECT_TRUE(h.app().toasts.items.empty());
    fs::remove_all(root);
}

}  // namespace
}  // namespace vellora
