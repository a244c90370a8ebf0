#include "scanner/scanner.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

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
    EXPECT_EQ(config_for(DriveType::HDD), (ScanConfig{2, 1, 50}));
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

    for (const DriveType drive : {DriveType::SSD, DriveType::HDD}) {
        const ScanResult r = scan(d.path(), config_for(drive));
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
        const auto a = child(t, 0, "a.txt");
        ASSERT_TRUE(a);
        EXPECT_GT(t.get(*a).disk_size(), 0u);
        EXPECT_TRUE(t.get(*a).modified().has_value());
        for (size_t i = 0; i < t.size(); ++i) {
            if (t.get(i).is_dir()) {
                EXPECT_EQ(t.get(i).status_kind(), StatusKind::Complete) << i;
            }
        }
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
    // Without file workers, files handed to them are never examined, which
    // shows which side of the limit a folder falls on.
    for (const int files : {3, 4}) {
        TempDir d;
        for (int i = 0; i < files; ++i) d.file("f" + std::to_string(i), 1);
        ScanHandle h = start_scan(d.path(), ScanConfig{1, 0, 3});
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

// Runs `body` in a child process with its own mount namespace and returns what
// it printed, or nullopt when this machine does not allow mount namespaces.
std::optional<std::string> in_mount_namespace(const std::function<std::string()>& body) {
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

}  // namespace
}  // namespace vellora
