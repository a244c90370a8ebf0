// The duplicate finder on real files: copies in several folders, hard links,
// files alike up to their last bytes, empty and small files, a copied folder,
// reflinks on a loop-mounted btrfs, the hash cache, cancelling, and the check
// before a copy is removed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "duplicates/duplicate_search.h"
#include "duplicates/duplicates.h"
#include "duplicates/hash_cache.h"
#include "duplicates/removal_check.h"
#include "scanner/scanner.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;

ScanTree scan(const std::string& path) {
    ScanTree tree;
    ScanHandle h = start_scan(path, config_for(DriveType::SSD));
    ScanMessage m;
    while (h.receive_blocking(m))
        if (m.kind != MessageKind::ScanFinished) tree.apply(m);
    h.join();
    return tree;
}

// Bytes that differ from one seed to the next and within a file.
std::string pattern(size_t size, unsigned seed) {
    std::string s(size, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull * (seed + 1);
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        s[i] = static_cast<char>(x);
    }
    return s;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string program(const std::string& name) {
    for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        const std::string p = dir + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return name;
}

test::RunResult run(std::vector<std::string> argv) {
    argv[0] = program(argv[0]);
    return test::run_process(argv);
}

// A path below the scanned folder (the tree's paths begin with its name).
std::string below_root(const ScanTree& tree, NodeIndex n) {
    const std::string p = tree.relative_path(n);
    const size_t slash = p.find('/');
    return slash == std::string::npos ? std::string() : p.substr(slash + 1);
}

// A group as the test names it: relative paths of its copies (folders end
// in "/"), and the bytes it wastes.
struct Seen {
    std::vector<std::string> copies;
    uint64_t wasted;
    bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Seen& s) {
    o << "{";
    for (const auto& c : s.copies) o << c << " ";
    return o << "wasted " << s.wasted << "}";
}

std::vector<Seen> seen(const ScanTree& tree, const DuplicateResult& r) {
    std::vector<Seen> out;
    for (const DuplicateGroup& g : r.groups) {
        Seen s{{}, g.wasted};
        for (const DuplicateCopy& c : g.copies)
            s.copies.push_back(below_root(tree, c.node) + (g.folders ? "/" : ""));
        out.push_back(s);
    }
    return out;
}

DuplicateOptions with(uint64_t min_size, bool folders, std::optional<std::string> cache = {}) {
    DuplicateOptions o;
    o.min_size = min_size;
    o.folders = folders;
    o.cache_file = std::move(cache);
    return o;
}

DuplicateResult find(const ScanTree& tree, const std::string& root, DuplicateOptions options = {}) {
    return find_duplicates(tree, static_cast<NodeIndex>(tree.root), root, options);
}

// Copies in three folders, a hard-linked pair, near twins, empty and small
// files, a copied folder, a file of its own.
class Fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string& d = dir.path();
        for (const char* f : {"a", "b", "c", "links", "near", "empty", "small", "proj/src", "proj-copy/src"})
            dir.dir(f);
        const std::string photo = pattern(20000, 1);
        write_file(d + "/a/photo.jpg", photo);
        write_file(d + "/b/photo.jpg", photo);
        write_file(d + "/c/photo (copy).jpg", photo);
        // Each folder holds something else too: they are not copies of each other.
        write_file(d + "/a/notes", "a");
        write_file(d + "/b/notes", "b");
        write_file(d + "/links/one", pattern(9000, 2));
        ASSERT_EQ(::link((d + "/links/one").c_str(), (d + "/links/two").c_str()), 0);
        std::string twin = pattern(10000, 3);
        write_file(d + "/near/x", twin);
        twin.back() ^= 1;
        write_file(d + "/near/y", twin);
        for (const char* e : {"/empty/e1", "/empty/e2", "/empty/e3"}) write_file(d + e, "");
        write_file(d + "/small/s1", pattern(100, 4));
        write_file(d + "/small/s2", pattern(100, 4));
        for (const char* p : {"/proj", "/proj-copy"}) {
            write_file(d + p + "/src/main.c", pattern(5000, 5));
            write_file(d + p + "/README", pattern(6000, 6));
            write_file(d + p + "/tiny", "x");
        }
        write_file(d + "/alone", pattern(7777, 7));
        tree = scan(d);
    }
    TempDir dir;
    ScanTree tree;
};

TEST_F(Fixture, GroupsAreExactlyTheCopiesAndTheCopiedFolder) {
    const DuplicateResult r = find(tree, dir.path());
    EXPECT_FALSE(r.cancelled);
    const std::vector<Seen> expected{
        {{"a/photo.jpg", "b/photo.jpg", "c/photo (copy).jpg"}, 40000},
        {{"proj/", "proj-copy/"}, 11001},
    };
    EXPECT_EQ(seen(tree, r), expected);
    // The hard link is one file; the empty and small files are not looked at.
    EXPECT_EQ(r.stats.files_considered, 11u);
}

TEST(DuplicateFolders, CopiesInsideACopiedFolderAreCountedOnce) {
    TempDir dir;
    const std::string photo = pattern(50000, 21);
    for (const char* f : {"/a", "/b"}) {
        dir.dir(f + 1);
        write_file(dir.path() + f + "/photo", photo);
    }
    write_file(dir.path() + "/loose", photo);
    const ScanTree tree = scan(dir.path());
    // Removing b/ and loose frees the waste, each byte counted once.
    const std::vector<Seen> expected{{{"a/", "b/"}, 50000}, {{"a/photo", "loose"}, 50000}};
    EXPECT_EQ(seen(tree, find(tree, dir.path())), expected);
}

TEST_F(Fixture, StagesReadOnlyWhatTheyMust) {
    const DuplicateResult r = find(tree, dir.path(), with(4096, false));
    // The unique size and the hard link's second name never reach a read.
    EXPECT_EQ(r.stats.after_sizes, 9u);
    // The near twins part only at their end: both are read whole.
    EXPECT_EQ(r.stats.after_heads, 9u);
    EXPECT_EQ(r.stats.head_bytes_read, 9u * kHeadBytes);
    EXPECT_EQ(r.stats.tail_bytes_read, r.stats.bytes_left);
    // Without folders the files of the copied folder stand on their own.
    EXPECT_EQ(r.groups.size(), 3u);
}

TEST_F(Fixture, MinimumSizeIsASetting) {
    const DuplicateResult r = find(tree, dir.path(), with(1, true));
    std::set<std::vector<std::string>> groups;
    for (const Seen& s : seen(tree, r)) groups.insert(s.copies);
    EXPECT_TRUE(groups.count({"small/s1", "small/s2"}));
    // Empty files are never grouped, whatever the minimum.
    for (const auto& g : groups) EXPECT_NE(g.front().rfind("empty/", 0), 0u) << g.front();
}

TEST_F(Fixture, CacheSparesTheSecondReadUntilAFileChanges) {
    const std::string cache = dir.path() + "/../dup-cache-" + std::to_string(::getpid()) + ".bin";
    const DuplicateOptions options = with(4096, true, cache);
    const DuplicateResult first = find(tree, dir.path(), options);
    const DuplicateResult second = find(tree, dir.path(), options);
    EXPECT_EQ(seen(tree, second), seen(tree, first));
    EXPECT_EQ(second.stats.cache_hits, second.stats.after_heads);
    EXPECT_EQ(second.stats.tail_bytes_read, 0u);
    // A copy rewritten with the same length and first block but other bytes
    // after is read again, and leaves its group.
    std::string changed = pattern(20000, 1);
    changed.back() ^= 1;
    write_file(dir.path() + "/b/photo.jpg", changed);
    const DuplicateResult third = find(tree, dir.path(), options);
    ASSERT_FALSE(third.groups.empty());
    EXPECT_EQ(seen(tree, third).front(), (Seen{{"a/photo.jpg", "c/photo (copy).jpg"}, 20000}));
    EXPECT_EQ(third.stats.tail_bytes_read, 20000u - kHeadBytes);
    // A damaged cache file is read as none.
    write_file(cache, "VLDUPHC1garbage");
    HashCache c;
    EXPECT_FALSE(c.load(cache));
    EXPECT_EQ(seen(tree, find(tree, dir.path(), options)), seen(tree, third));
    ::unlink(cache.c_str());
}

TEST(HashCacheTest, KeepsTheMostRecentlyUsedWithinItsBound) {
    TempDir dir;
    const std::string file = dir.path() + "/sub/cache.bin";
    HashCache c;
    for (uint64_t i = 0; i < 10; ++i)
        c.put(FileStamp{1, i, 100, Timestamp{5, 0}}, i, Hash128{i, i}, static_cast<int64_t>(i));
    ASSERT_EQ(c.save(file, 4), 0);
    HashCache back;
    ASSERT_TRUE(back.load(file));
    EXPECT_EQ(back.size(), 4u);
    EXPECT_TRUE(back.find(FileStamp{1, 9, 100, Timestamp{5, 0}}, 0));
    EXPECT_FALSE(back.find(FileStamp{1, 0, 100, Timestamp{5, 0}}, 0));
    // Another modification time is another version of the file.
    EXPECT_FALSE(back.find(FileStamp{1, 9, 100, Timestamp{6, 0}}, 0));
}

TEST_F(Fixture, CancelledSearchReportsNothingHalfDone) {
    DuplicateProgress progress;
    progress.cancel = true;
    const DuplicateResult r =
        find_duplicates(tree, static_cast<NodeIndex>(tree.root), dir.path(), {}, &progress);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.groups.empty());
    EXPECT_EQ(progress.stage.load(), DuplicateStage::Done);
}

TEST_F(Fixture, ProgressEndsDoneWithEveryFileOfTheLastStage) {
    DuplicateProgress progress;
    find_duplicates(tree, static_cast<NodeIndex>(tree.root), dir.path(), {}, &progress);
    EXPECT_EQ(progress.stage.load(), DuplicateStage::Done);
}

TEST_F(Fixture, SearchOnItsOwnThreadEndsWithTheSameGroups) {
    DuplicateSearch search;
    std::atomic<int> woken{0};
    search.start(tree, static_cast<NodeIndex>(tree.root), dir.path(), {}, [&] { ++woken; });
    std::optional<DuplicateResult> r;
    while (!(r = search.take_result())) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(woken.load(), 1);
    EXPECT_FALSE(search.running());
    EXPECT_EQ(seen(tree, *r), seen(tree, find(tree, dir.path())));
    EXPECT_FALSE(search.take_result());
    // Cancelled at once, and started again after.
    search.start(tree, static_cast<NodeIndex>(tree.root), dir.path(), {});
    search.cancel();
    EXPECT_FALSE(search.running());
    EXPECT_FALSE(search.take_result());
}

TEST_F(Fixture, CopyChangedOrDifferentIsNotRemoved) {
    const DuplicateResult r = find(tree, dir.path());
    ASSERT_FALSE(r.groups.empty());
    const DuplicateGroup& g = r.groups.front();
    ASSERT_EQ(g.copies.size(), 3u);
    const auto path = [&](size_t i) { return dir.path() + "/" + below_root(tree, g.copies[i].node); };
    EXPECT_EQ(check_before_removal(path(1), g.copies[1].stamp, path(0)), RemovalCheck::Same);
    // Modified since it was hashed (same length, other bytes).
    write_file(path(1), pattern(20000, 8));
    EXPECT_EQ(check_before_removal(path(1), g.copies[1].stamp, path(0)), RemovalCheck::Changed);
    // The kept copy no longer holds the same bytes (its own stamp is not
    // what is checked: the bytes are).
    write_file(path(0), pattern(20000, 8));
    EXPECT_EQ(check_before_removal(path(2), g.copies[2].stamp, path(0)), RemovalCheck::Differs);
    // Gone since.
    ::unlink(path(2).c_str());
    EXPECT_EQ(check_before_removal(path(2), g.copies[2].stamp, path(1)), RemovalCheck::Changed);
    // Two names of one file.
    const std::string one = dir.path() + "/links/one";
    EXPECT_EQ(check_before_removal(one, *stamp_file(one), dir.path() + "/links/two"),
              RemovalCheck::SameFile);
}

// A duplicate folder goes only while the folder that stays holds all of it:
// the same names and kinds, files equal byte for byte, links alike.
TEST(FolderRemovalCheck, EverythingInTheCopyMustBeInTheKeptFolder) {
    struct Case {
        const char* what;
        std::function<void(const std::string& copy, const std::string& kept)> change;
        RemovalCheck expected;
    };
    const Case cases[] = {
        {"equal", [](const std::string&, const std::string&) {}, RemovalCheck::Same},
        {"the kept one holds more",
         [](const std::string&, const std::string& kept) { write_file(kept + "/extra", "x"); },
         RemovalCheck::Same},
        {"a file differs at its end",
         [](const std::string& copy, const std::string&) {
             write_file(copy + "/sub/b.bin", pattern(9000, 3) + "!");
         },
         RemovalCheck::Differs},
        {"a file only in the copy",
         [](const std::string& copy, const std::string&) { write_file(copy + "/sub/new", "n"); },
         RemovalCheck::Differs},
        {"a link pointing elsewhere",
         [](const std::string& copy, const std::string&) {
             ::unlink((copy + "/link").c_str());
             ASSERT_EQ(::symlink("sub", (copy + "/link").c_str()), 0);
         },
         RemovalCheck::Differs},
        {"a file where a folder was",
         [](const std::string&, const std::string& kept) {
             std::filesystem::remove_all(kept + "/sub");
             write_file(kept + "/sub", "f");
         },
         RemovalCheck::Differs},
        {"the copy is gone",
         [](const std::string& copy, const std::string&) { std::filesystem::remove_all(copy); },
         RemovalCheck::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        for (const char* side : {"copy", "kept"}) {
            const std::string root = dir.dir(side);
            write_file(root + "/a.txt", pattern(5000, 1));
            std::filesystem::create_directories(root + "/sub/deeper");
            write_file(root + "/sub/b.bin", pattern(9000, 3) + "?");
            write_file(root + "/sub/deeper/c", "");
            ASSERT_EQ(::symlink("a.txt", (root + "/link").c_str()), 0);
        }
        c.change(dir.path() + "/copy", dir.path() + "/kept");
        EXPECT_EQ(check_folder_before_removal(dir.path() + "/copy", dir.path() + "/kept"),
                  c.expected);
    }
    test::TempDir dir;
    const std::string one = dir.dir("one");
    EXPECT_EQ(check_folder_before_removal(one, one), RemovalCheck::SameFile);
}

// ---- btrfs: reflinked copies share their data --------------------------------

class BtrfsReflinks : public ::testing::Test {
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
    TempDir dir;
    std::string image, mnt;
    bool mounted = false;
};

TEST_F(BtrfsReflinks, ReflinkedCopiesAreNotWaste) {
    write_file(mnt + "/original", pattern(300000, 11));
    write_file(mnt + "/pair-a", pattern(200000, 12));
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"original", "reflinked"}, {"pair-a", "pair-b"}}) {
        const auto cp = run({"cp", "--reflink=always", mnt + "/" + from, mnt + "/" + to});
        ASSERT_EQ(cp.status, 0) << cp.err;
    }
    ASSERT_EQ(run({"cp", "--reflink=never", mnt + "/original", mnt + "/plain copy"}).status, 0);
    ASSERT_EQ(run({"sync"}).status, 0);
    const ScanTree t = scan(mnt);
    const DuplicateResult r = find(t, mnt);
    std::map<std::vector<std::string>, uint64_t> groups;
    std::map<std::string, bool> shares;
    for (const DuplicateGroup& g : r.groups) {
        std::vector<std::string> names;
        for (const DuplicateCopy& c : g.copies) {
            names.push_back(below_root(t, c.node));
            shares[names.back()] = c.shares_space;
        }
        groups[names] = g.wasted;
    }
    const std::map<std::vector<std::string>, uint64_t> expected{
        {{"original", "plain copy", "reflinked"}, 300000},
        {{"pair-a", "pair-b"}, 0},
    };
    EXPECT_EQ(groups, expected);
    EXPECT_TRUE(shares["original"]);
    EXPECT_TRUE(shares["reflinked"]);
    EXPECT_FALSE(shares["plain copy"]);
    EXPECT_TRUE(shares["pair-a"] && shares["pair-b"]);
}

}  // namespace
}  // namespace vellora
