// What a scan does when the disk does not hold still or not everything can
// be read: listings that fail half way, folders that can be listed but not
// searched, files swapped for links while they are examined, hard links and
// btrfs subvolumes on a real btrfs image.
#include <fcntl.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "scanner/dir_open.h"
#include "scanner/scanner.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;

struct Scanned {
    ScanTree tree;
    std::vector<SkippedEntry> skipped;
};

Scanned scan(const std::string& path, DriveType drive, bool count_links = false) {
    Scanned r;
    r.tree.set_count_links(count_links);
    ScanHandle h = start_scan(path, config_for(drive));
    ScanMessage m;
    while (h.receive_blocking(m)) {
        if (m.kind == MessageKind::ScanFinished) continue;
        if (auto s = r.tree.apply(m)) {
            s->path = r.tree.relative_path(m.id);
            r.skipped.push_back(*s);
        }
    }
    h.join();
    return r;
}

// The full path of a system program (the test runner starts programs
// without searching PATH); the name itself when none is found.
std::string program(const std::string& name) {
    for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        const std::string p = dir + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return name;
}

// Runs a system program.
test::RunResult run(std::vector<std::string> argv, const std::string& cwd = {}) {
    argv[0] = program(argv[0]);
    return test::run_process(argv, cwd);
}

std::optional<NodeIndex> child(const ScanTree& t, NodeIndex parent, std::string_view name) {
    for (NodeIndex c : t.get(parent).children())
        if (t.get(c).name() == name) return c;
    return std::nullopt;
}

// ---- a listing that fails after its first batch -----------------------------

ino_t g_failing_folder = 0;
int fail_second_batch(int fd, int batch) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_ino != g_failing_folder) return 0;
    return batch == 1 ? EIO : 0;
}

TEST(RealDisks, ListingThatFailsHalfWayKeepsWhatWasReadAndSaysSo) {
    TempDir d;
    const std::string long_name(120, 'n');
    for (int i = 0; i < 1500; ++i) d.file("many/" + long_name + std::to_string(i), 10);
    d.file("other/x", 7);
    struct stat st;
    ASSERT_EQ(::stat((d.path() + "/many").c_str(), &st), 0);
    g_failing_folder = st.st_ino;
    for (const DriveType drive : {DriveType::SSD, DriveType::HDD}) {
        set_list_hook(fail_second_batch);
        const Scanned r = scan(d.path(), drive);
        set_list_hook(nullptr);
        const auto many = child(r.tree, 0, "many");
        ASSERT_TRUE(many);
        const NodeRef n = r.tree.get(*many);
        EXPECT_EQ(n.partial_error(), "Input/output error (os error 5)");
        EXPECT_EQ(n.status_kind(), StatusKind::Complete);  // everything read has arrived
        const size_t kept = n.children().size();
        EXPECT_GT(kept, 0u);
        EXPECT_LT(kept, 1500u);
        EXPECT_EQ(n.size(), 10u * kept);
        EXPECT_EQ(r.tree.get(0).size(), 10u * kept + 7);
        EXPECT_EQ(r.tree.get(*child(r.tree, 0, "other")).partial_error(), "");
    }
}

// ---- a folder that can be listed but not searched ---------------------------

TEST(RealDisks, EntriesOfAFolderThatCannotBeSearchedAreKeptAsUnreadable) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the scan as another user";
    TempDir d;
    d.file("locked/x", 100);
    d.file("locked/y", 5);
    d.dir("locked/sub");
    d.file("open/z", 3);
    ASSERT_EQ(::chmod(d.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod((d.path() + "/open").c_str(), 0755), 0);
    ASSERT_EQ(::chmod((d.path() + "/locked").c_str(), 0644), 0);
    const auto r = run({"setpriv", "--reuid=65534", "--regid=65534",
                                      "--clear-groups", std::getenv("VELLORA_BIN"), "--cli",
                                      "-f", "ncdu", d.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Warning: 3 entries could not be read"), std::string::npos) << r.err;
    const auto doc = nlohmann::json::parse(r.out);
    std::map<std::string, bool> errors;
    for (const auto& entry : doc[3]) {
        if (!entry.is_array() || entry[0]["name"] != "locked") continue;
        for (size_t i = 1; i < entry.size(); ++i) {
            const auto& info = entry[i].is_array() ? entry[i][0] : entry[i];
            errors[info["name"]] = info.value("read_error", false);
        }
    }
    const std::map<std::string, bool> want = {{"sub", true}, {"x", true}, {"y", true}};
    EXPECT_EQ(errors, want) << r.out;
}

// ---- a file swapped for a link to a huge sparse file -------------------------

TEST(RealDisks, AFileSwappedForALinkIsNeverFollowed) {
    TempDir d, outside;
    d.file("f", 900);
    const std::string huge = outside.path() + "/huge";
    const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, off_t{1} << 40) != 0) {
        ::close(fd);
        GTEST_SKIP() << "this filesystem refuses a sparse file of 1 TiB";
    }
    ::close(fd);
    ASSERT_EQ(::symlink(huge.c_str(), (d.path() + "/l").c_str()), 0);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const std::string f = d.path() + "/f", l = d.path() + "/l";
        while (!stop.load())
            ::renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, l.c_str(), RENAME_EXCHANGE);
    });
    // Joined however the loop ends: a joinable thread going out of scope
    // would end the whole test program.
    struct Joiner {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Joiner() {
            stop = true;
            thread.join();
        }
    } joiner{stop, swapper};
    for (const DriveType drive : {DriveType::SSD, DriveType::HDD}) {
        for (int run = 0; run < 40; ++run) {
            const Scanned r = scan(d.path(), drive);
            const NodeRef root = r.tree.get(0);
            ASSERT_LE(root.size(), 900u) << "run " << run;
            ASSERT_EQ(root.status_kind(), StatusKind::Complete) << "run " << run;
        }
    }
}

// ---- btrfs: hard links, a subvolume and a read-only snapshot -----------------

class Btrfs : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a btrfs image";
        image = dir.path() + "/image";
        mnt = dir.dir("mnt");
        const int fd = ::open(image.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 256 << 20), 0);
        ::close(fd);
        const auto mkfs = run({"mkfs.btrfs", "-q", image});
        if (mkfs.status != 0) GTEST_SKIP() << "mkfs.btrfs is not available: " << mkfs.err;
        const auto mount = run({"mount", "-o", "loop", image, mnt});
        if (mount.status != 0) GTEST_SKIP() << "this machine refuses loop mounts: " << mount.err;
        mounted = true;
    }
    void TearDown() override {
        if (mounted) run({"umount", "-l", mnt});
    }
    void sh(const std::vector<std::string>& argv) {
        const auto r = run(argv, mnt);
        ASSERT_EQ(r.status, 0) << argv[0] << ": " << r.err;
    }
    TempDir dir;
    std::string image, mnt;
    bool mounted = false;
};

TEST_F(Btrfs, HardLinksCountOnceSubvolumesAreEnteredAndSnapshotsLeftOut) {
    sh({"mkdir", "a", "b"});
    sh({"dd", "if=/dev/urandom", "of=a/f", "bs=1M", "count=1", "status=none"});
    sh({"ln", "a/f", "b/f"});
    sh({"btrfs", "-q", "subvolume", "create", "sv"});
    sh({"dd", "if=/dev/urandom", "of=sv/g", "bs=300000", "count=1", "status=none"});
    sh({"btrfs", "-q", "subvolume", "snapshot", "-r", "sv", "snap"});
    sh({"sync"});
    constexpr uint64_t kF = 1 << 20, kG = 300000;
    for (const DriveType drive : {DriveType::SSD, DriveType::HDD}) {
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(std::string(drive_type_text(drive)) + " run " + std::to_string(run));
            const Scanned r = scan(mnt, drive);
            const ScanTree& t = r.tree;
            EXPECT_EQ(t.get(0).size(), kF + kG);
            const auto a = child(t, 0, "a"), b = child(t, 0, "b"), sv = child(t, 0, "sv");
            ASSERT_TRUE(a && b && sv);
            EXPECT_EQ(t.get(*a).size(), kF);  // a/f sorts before b/f: a carries the file
            EXPECT_EQ(t.get(*b).size(), 0u);
            const auto bf = child(t, *b, "f");
            ASSERT_TRUE(bf);
            EXPECT_TRUE(t.get(*bf).counted_elsewhere());
            EXPECT_EQ(t.get(*bf).size(), kF);
            EXPECT_EQ(t.shared_outside(*b).size, kF);
            EXPECT_EQ(t.get(*sv).size(), kG);
            ASSERT_EQ(r.skipped.size(), 1u);
            EXPECT_EQ(r.skipped[0].name, "snap");
            EXPECT_EQ(r.skipped[0].reason.kind, SkipReason::Kind::Snapshot);
            EXPECT_EQ(r.skipped[0].reason.text(), "Read-only snapshot");
        }
        const Scanned every = scan(mnt, drive, true);
        EXPECT_EQ(every.tree.get(0).size(), 2 * kF + kG);
    }
}

TEST_F(Btrfs, ASubvolumeMountedOnItsOwnStaysSkipped) {
    sh({"btrfs", "-q", "subvolume", "create", "sv"});
    sh({"mkdir", "place"});
    sh({"dd", "if=/dev/zero", "of=sv/g", "bs=4096", "count=1", "status=none"});
    sh({"mount", "-o", "subvol=sv", image, mnt + "/place"});
    const Scanned r = scan(mnt, DriveType::SSD);
    run({"umount", "-l", mnt + "/place"});
    // A mount point when it is listed first, a repeat of sv when sv was
    // entered first: either way its files count once.
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].name, "place");
    EXPECT_NE(r.skipped[0].reason.kind, SkipReason::Kind::Snapshot);
    EXPECT_EQ(r.tree.get(0).size(), 4096u);
}

}  // namespace
}  // namespace vellora
