#include "scanner/scanner.h"

#include <fcntl.h>
#include <sched.h>
#include <dirent.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "scanner/dir_open.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;
using namespace std::chrono_literals;

struct ScanResult {
    ScanTree tree;
    std::vector<ScanMessage> messages;  // without ScanFinished
    std::vector<SkippedEntry> skipped;
    int finished = 0;
};

ScanResult scan(const std::string& path, ScanConfig config = config_for(DriveType::SSD)) {
    ScanResult r;
    ScanHandle h = start_scan(path, config);
    ScanMessage m;
    while (h.receive_blocking(m)) {
        EXPECT_EQ(m.scan_id, h.scan_id);
        if (m.kind == MessageKind::ScanFinished) {
            ++r.finished;
            continue;  // keep reading: nothing may follow it
        }
        EXPECT_EQ(r.finished, 0) << "message after ScanFinished";
        r.messages.push_back(m);
        if (auto s = r.tree.apply(m)) {
            s->path = r.tree.relative_path(m.id);
            r.skipped.push_back(*s);
        }
    }
    h.join();
    return r;
}

// Finds the child of `parent` with the given name.
std::optional<NodeIndex> child(const ScanTree& t, NodeIndex parent, std::string_view name) {
    for (NodeIndex c : t.get(parent).children())
        if (t.get(c).name() == name) return c;
    return std::nullopt;
}

TEST(Scanner, ConfigForDriveTypes) {
    EXPECT_EQ(config_for(DriveType::HDD), (ScanConfig{.dir_workers = 2, .file_workers = 1, .inline_stat_limit = 50}));
    const ScanConfig ssd = config_for(DriveType::SSD);
    EXPECT_EQ(ssd.dir_workers, 4u);
    EXPECT_EQ(ssd.inline_stat_limit, 100u);
    const unsigned cpus = available_parallelism();
    EXPECT_EQ(ssd.file_workers, cpus ? 3 * cpus : 12u);
}

TEST(Scanner, EmptyFolder) {
    TempDir d;
    const ScanResult r = scan(d.path());
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].kind, MessageKind::DirStarted);
    EXPECT_EQ(r.messages[0].parent, NO_PARENT);
    EXPECT_EQ(r.messages[1].kind, MessageKind::DirFinished);
    EXPECT_EQ(r.messages[1].count(), 0u);
    EXPECT_EQ(r.finished, 1);
    EXPECT_EQ(r.tree.get(0).status_kind(), StatusKind::Complete);
}

TEST(Scanner, BuildsTheWholeTree) {
    TempDir d;
    d.file("a.txt", 1000);
    d.file("sub/b.bin", 5000);
    d.file("sub/deeper/c", 0);
    d.dir("empty");
    for (int i = 0; i < 150; ++i) d.file("wide/f" + std::to_string(i), 10);  // file workers
    ASSERT_EQ(::symlink("sub", (d.path() + "/link-to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("a.txt", (d.path() + "/link-to-file").c_str()), 0);
    ASSERT_EQ(::mkfifo((d.path() + "/pipe").c_str(), 0600), 0);
    const std::string bad_name = "bad\xFF.txt";
    d.file(bad_name, 7);

    // Both drive types, and a single folder worker with no file workers and a
    // backlog of one message: it must examine the files it hands over itself
    // and wait for the receiver after every batch.
    ScanConfig lone{.dir_workers = 1, .file_workers = 0, .inline_stat_limit = 3};
    lone.max_backlog = 1;
    for (const ScanConfig& config : {config_for(DriveType::SSD), config_for(DriveType::HDD), lone}) {
        const ScanResult r = scan(d.path(), config);
        const ScanTree& t = r.tree;
        ASSERT_EQ(r.finished, 1);
        const NodeRef root = t.get(0);
        EXPECT_EQ(root.name(), std::filesystem::path(d.path()).filename().string());
        EXPECT_EQ(root.size(), 1000u + 5000u + 1500u + 7u);
        EXPECT_EQ(root.file_count(), 3u + 150u + 1u);
        EXPECT_EQ(root.dir_count(), 5u);  // root, sub, deeper, empty, wide
        // Links and the pipe are neither followed nor counted.
        EXPECT_EQ(root.expected_children(), 5u);  // a.txt, sub, empty, wide, bad name
        EXPECT_FALSE(child(t, 0, "link-to-dir"));
        EXPECT_FALSE(child(t, 0, "pipe"));
        const auto bad = child(t, 0, "bad\xEF\xBF\xBD.txt");
        ASSERT_TRUE(bad);
        EXPECT_EQ(t.get(*bad).size(), 7u);  // examined through its raw name
        EXPECT_EQ(t.raw_full_path(*bad, d.path()), d.path() + "/" + bad_name);
        const auto a = child(t, 0, "a.txt");
        ASSERT_TRUE(a);
        EXPECT_GT(t.get(*a).disk_size(), 0u);
        EXPECT_TRUE(t.get(*a).modified().has_value());
        EXPECT_EQ(t.raw_full_path(*a, d.path()), d.path() + "/a.txt");
        for (size_t i = 0; i < t.size(); ++i) {
            if (t.get(i).is_dir()) {
                EXPECT_EQ(t.get(i).status_kind(), StatusKind::Complete) << i;
            }
        }
    }
}

TEST(Scanner, KeepsTheBytesOfNamesThatAreNotUtf8) {
    TempDir d;
    d.file("x\xFF", 10);
    d.file("x\xFE", 5000);
    d.file("d\x80/y\xFF", 3);
    // Both drive types, and a single folder worker with no file workers and a
    // backlog of one message: it must examine the files it hands over itself
    // and wait for the receiver after every batch.
    ScanConfig lone{.dir_workers = 1, .file_workers = 0, .inline_stat_limit = 3};
    lone.max_backlog = 1;
    for (const ScanConfig& config : {config_for(DriveType::SSD), config_for(DriveType::HDD), lone}) {
        const ScanResult r = scan(d.path(), config);
        std::map<std::string, uint64_t> size_by_raw;
        for (size_t i = 1; i < r.tree.size(); ++i) {
            const auto raw = r.tree.raw_full_path(i, d.path());
            ASSERT_TRUE(raw) << i;
            size_by_raw[*raw] = r.tree.get(i).size();
        }
        EXPECT_EQ(size_by_raw, (std::map<std::string, uint64_t>{{d.path() + "/x\xFF", 10},
                                                                 {d.path() + "/x\xFE", 5000},
                                                                 {d.path() + "/d\x80", 3},
                                                                 {d.path() + "/d\x80/y\xFF", 3}}));
    }
}

TEST(Scanner, IdsAreUniqueAndDense) {
    TempDir d;
    for (int i = 0; i < 30; ++i) d.file("d" + std::to_string(i % 7) + "/f" + std::to_string(i), 1);
    for (int i = 0; i < 120; ++i) d.file("big/f" + std::to_string(i), 1);
    const ScanResult r = scan(d.path());
    std::set<uint64_t> ids;
    for (const auto& m : r.messages) {
        if (m.kind != MessageKind::DirFinished) {
            EXPECT_TRUE(ids.insert(m.id).second) << m.id;
        }
    }
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(*ids.begin(), 0u);
    EXPECT_EQ(*ids.rbegin(), ids.size() - 1);
    EXPECT_EQ(ids.size(), 1u + 7u + 1u + 30u + 120u);
}

TEST(Scanner, InlineLimitDecidesWhoExaminesFiles) {
    // Files handed over to be examined elsewhere arrive after their folder's
    // DirFinished, which shows which side of the limit a folder falls on.
    for (const int files : {3, 4}) {
        TempDir d;
        for (int i = 0; i < files; ++i) d.file("f" + std::to_string(i), 1);
        ScanHandle h = start_scan(d.path(), ScanConfig{.dir_workers = 1, .file_workers = 0, .inline_stat_limit = 3});
        ScanMessage m;
        int scanned = 0;
        bool dir_finished = false;
        while (!dir_finished && h.receive_blocking(m)) {
            if (m.kind == MessageKind::FileScanned) ++scanned;
            if (m.kind == MessageKind::DirFinished) dir_finished = true;
        }
        ASSERT_TRUE(dir_finished);
        EXPECT_EQ(scanned, files == 3 ? 3 : 0) << files << " files";
        if (files == 3) {
            EXPECT_TRUE(h.receive_blocking(m));
            EXPECT_EQ(m.kind, MessageKind::ScanFinished);
        }
    }
}

TEST(Scanner, MissingPathFailsTheRoot) {
    const ScanResult r = scan("/nonexistent/vellora/path");
    ASSERT_EQ(r.finished, 1);
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[1].kind, MessageKind::EntryFailed);
    EXPECT_EQ(r.messages[1].id, 0u);
    EXPECT_EQ(r.messages[1].text, "No such file or directory (os error 2)");
    EXPECT_EQ(r.tree.get(0).status_kind(), StatusKind::Failed);
    EXPECT_EQ(r.tree.get(0).name(), "path");
}

TEST(Scanner, RootNames) {
    const std::pair<std::string, std::string> cases[] = {
        {"/", "/"}, {".", "."}, {"/usr/..", "/usr/.."}, {"/usr/share/", "share"}, {"a/b", "b"}};
    for (const auto& [path, name] : cases) EXPECT_EQ(root_name_for(path), name) << path;
}

TEST(Scanner, CancelStopsWorkers) {
    ScanHandle h = start_scan("/usr", config_for(DriveType::SSD));
    ScanMessage m;
    ASSERT_TRUE(h.receive_blocking(m));
    h.cancel();
    while (h.receive_blocking(m)) {
    }  // the channel closes once every worker left
    h.join();
    EXPECT_TRUE(h.cancelled());
}

TEST(Scanner, DiscardedHandleDoesNotBlock) {
    for (int i = 0; i < 3; ++i) {
        ScanHandle h = start_scan("/usr/share", config_for(DriveType::SSD));
    }  // destroyed at once: workers wind down on their own
    SUCCEED();
}

TEST(Scanner, OsErrorText) {
    EXPECT_EQ(os_error_text(13), "Permission denied (os error 13)");
}

size_t thread_count() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)e;
        ++n;
    }
    return n;
}

// Runs `body` in a child process with its own mount namespace and returns what
// it printed, or nullopt when this machine does not allow mount namespaces.
std::optional<std::string> in_mount_namespace(const std::function<std::string()>& body) {
    // Workers of scans discarded by earlier tests end on their own shortly;
    // a child forked while they run may not start threads of its own (the
    // thread sanitizer refuses), so wait until this process is alone.
    for (int i = 0; i < 500 && thread_count() > 1; ++i) std::this_thread::sleep_for(20ms);
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out = "NOMOUNT";
        if (::unshare(CLONE_NEWNS) == 0 &&
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
            out = body();
        }
        if (::write(fds[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (got == "NOMOUNT") return std::nullopt;
    return got;
}

TEST(Scanner, StaysOnItsFilesystemAndSkipsBindMounts) {
    TempDir d;
    d.file("data/x", 100);
    d.dir("other");
    d.dir("again");
    const auto out = in_mount_namespace([&]() -> std::string {
        if (::mount("none", (d.path() + "/other").c_str(), "tmpfs", 0, nullptr) != 0) return "ERR";
        if (::mount((d.path() + "/data").c_str(), (d.path() + "/again").c_str(), nullptr, MS_BIND,
                    nullptr) != 0)
            return "ERR";
        const ScanResult r = scan(d.path());
        std::map<std::string, std::string> seen;
        for (const auto& s : r.skipped) seen[s.name] = s.reason.text();
        std::string text;
        for (const auto& [name, reason] : seen) text += name + "=" + reason + ";";
        // Exactly one of data/again is entered; the other is a repeat.
        return text + "files=" + std::to_string(r.tree.get(0).file_count());
    });
    if (!out) GTEST_SKIP() << "mount namespaces are not available on this machine";
    ASSERT_NE(*out, "ERR");
    EXPECT_NE(out->find("other=Different filesystem;"), std::string::npos) << *out;
    EXPECT_NE(out->find("=Already visited (bind mount);"), std::string::npos) << *out;
    EXPECT_NE(out->find("files=1"), std::string::npos) << *out;
}

// Removes everything below the open folder `fd`, at any depth.
void remove_below(int fd) {
    DIR* d = ::fdopendir(::dup(fd));
    ASSERT_NE(d, nullptr);
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") entries.emplace_back(n, e->d_type == DT_DIR);
    }
    ::closedir(d);
    for (const auto& [name, is_dir] : entries) {
        if (is_dir) {
            const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            ASSERT_GE(sub, 0);
            remove_below(sub);
            ::close(sub);
        }
        ::unlinkat(fd, name.c_str(), is_dir ? AT_REMOVEDIR : 0);
    }
}

// A chain of folders whose full path is far longer than PATH_MAX, one file of
// 10 bytes at every tenth level.
TEST(Scanner, CountsTreesDeeperThanPathMax) {
    TempDir d;
    const std::string level(60, 'd');
    constexpr int kDepth = 250;  // 250 × 61 bytes > 3 × PATH_MAX
    static_assert(kDepth * 61 > 3 * PATH_MAX);
    int fd = ::open(d.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    int files = 0;
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
        const int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
        if (i % 10 == 9) {
            const int f = ::openat(fd, "f", O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(f, 0);
            ASSERT_EQ(::write(f, "0123456789", 10), 10);
            ::close(f);
            ++files;
        }
    }
    ::close(fd);
    // Both drive types, and a single folder worker with no file workers and a
    // backlog of one message: it must examine the files it hands over itself
    // and wait for the receiver after every batch.
    ScanConfig lone{.dir_workers = 1, .file_workers = 0, .inline_stat_limit = 3};
    lone.max_backlog = 1;
    for (const ScanConfig& config : {config_for(DriveType::SSD), config_for(DriveType::HDD), lone}) {
        const ScanResult r = scan(d.path(), config);
        const NodeRef root = r.tree.get(0);
        EXPECT_EQ(root.file_count(), static_cast<uint64_t>(files));
        EXPECT_EQ(root.size(), 10u * files);
        EXPECT_EQ(root.dir_count(), kDepth + 1u);
        for (size_t i = 0; i < r.tree.size(); ++i)
            EXPECT_NE(r.tree.get(i).status_kind(), StatusKind::Failed) << r.tree.relative_path(i);
    }
    fd = ::open(d.path().c_str(), O_RDONLY | O_DIRECTORY);
    remove_below(fd);
    ::close(fd);
}

// The open-file limit of the process is far below what the scanner would
// like to keep open: every file is still counted, in both drive modes.
TEST(Scanner, CountsEverythingUnderATinyOpenFileLimit) {
    const char* bin = std::getenv("VELLORA_BIN");
    if (!bin) GTEST_SKIP() << "VELLORA_BIN is not set";
    TempDir d;
    // Many large folders (their files go to the file workers, which want the
    // folders kept open) and a few levels of subfolders.
    int files = 0;
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 110; ++j, ++files)
            d.file("a" + std::to_string(i % 6) + "/b" + std::to_string(i) + "/f" +
                   std::to_string(j));
    for (const char* mode : {"--hdd", "--ssd"}) {
        const auto r = test::run_process({"/bin/sh", "-c",
                                          std::string("ulimit -n 24 && exec \"$0\" --cli ") + mode +
                                              " -f json \"$1\"",
                                          bin, d.path()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\"file_count\": " + std::to_string(files) + ","), std::string::npos)
            << mode << "\n"
            << r.out.substr(0, 400);
        EXPECT_EQ(r.out.find("\"Failed\""), std::string::npos) << mode;
    }
}

TEST(Scanner, RaisesTheSoftOpenFileLimit) {
    // Runs in a child so the test process keeps its own limit.
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct rlimit lim;
        if (::getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_max < 64) _exit(3);
        lim.rlim_cur = 32;
        if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) _exit(4);
        raise_open_file_limit();
        struct rlimit after;
        ::getrlimit(RLIMIT_NOFILE, &after);
        _exit(after.rlim_cur == lim.rlim_max ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Scanner, OpenHelperRefusesLinksAndSwappedFolders) {
    TempDir d;
    d.file("real/x", 1);
    d.file("other/y", 1);
    ASSERT_EQ(::symlink("real", (d.path() + "/link").c_str()), 0);
    auto root = std::make_shared<DirChain>();
    root->name = d.path();
    const int root_fd = open_dir(*root, -1);
    ASSERT_GE(root_fd, 0);
    struct stat st;
    ASSERT_EQ(::stat((d.path() + "/real").c_str(), &st), 0);
    const FolderId real_id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), true};

    DirChain link{root, "link", real_id};
    errno = 0;
    EXPECT_EQ(open_dir(link, root_fd), -1);
    EXPECT_TRUE(errno == ELOOP || errno == ENOTDIR) << errno;

    DirChain real{root, "real", real_id};
    const int fd = open_dir(real, root_fd);
    EXPECT_GE(fd, 0);
    ::close(fd);
    // Walking down from the scanned path gives the same folder.
    const int walked = open_dir(real, -1);
    EXPECT_GE(walked, 0);
    ::close(walked);

    DirChain other{root, "other", real_id};  // listed as "real", now something else
    errno = 0;
    EXPECT_EQ(open_dir(other, root_fd), -1);
    EXPECT_EQ(errno, ENOENT);
    ::close(root_fd);
}

// What the swap hook does: replace the folder named "victim" with a link to,
// or with, a folder outside the scanned tree, just before it is opened.
std::string g_swap_root, g_swap_outside;
bool g_swap_link = true;
std::atomic<int> g_swaps{0};
void swap_victim(const DirChain& dir) {
    if (dir.name != "victim" || g_swaps.fetch_add(1) != 0) return;
    const std::string victim = g_swap_root + "/victim";
    if (::rename(victim.c_str(), (g_swap_root + "/moved").c_str()) != 0) std::abort();
    if (g_swap_link) {
        if (::symlink(g_swap_outside.c_str(), victim.c_str()) != 0) std::abort();
    } else if (::rename(g_swap_outside.c_str(), victim.c_str()) != 0) {
        std::abort();
    }
}

TEST(Scanner, FolderSwappedDuringTheScanIsNotFollowedOutOfTheTree) {
    for (const bool link : {true, false}) {
        for (const DriveType drive : {DriveType::SSD, DriveType::HDD}) {
            TempDir d, outside;
            d.file("victim/mine", 1);
            d.file("keep/k", 2);
            for (int i = 0; i < 20; ++i) outside.file("big/o" + std::to_string(i), 1000);
            g_swap_root = d.path();
            g_swap_outside = outside.path() + "/big";
            g_swap_link = link;
            g_swaps = 0;
            set_open_dir_hook(swap_victim);
            const ScanResult r = scan(d.path(), config_for(drive));
            set_open_dir_hook(nullptr);
            ASSERT_EQ(g_swaps.load(), 1);
            const auto victim = child(r.tree, 0, "victim");
            ASSERT_TRUE(victim);
            EXPECT_EQ(r.tree.get(*victim).status_kind(), StatusKind::Failed);
            EXPECT_EQ(r.tree.get(0).size(), 2u) << "link=" << link;
            EXPECT_EQ(r.tree.get(0).file_count(), 1u);
        }
    }
}

}  // namespace
}  // namespace vellora
