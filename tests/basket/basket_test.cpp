/*
 * Tests for the removal basket and what acts on it: Basket totals over overlapping and hard-linked
 * entries, removal_guard refusals, move_to_trash into the trash of the file's own filesystem, and
 * Remover with plan_removal and apply_removals. Each test makes real files in a TempDir or a tmpfs
 * mount, scans them into a ScanTree with scan_tree, and finds nodes by relative path with node_at.
 * The full flow is plan_removal, Remover::start, join, take_results, then apply_removals, which
 * updates the tree and drops finished entries from the basket. Tests needing a mount skip when it
 * cannot be made.
 */
#include "basket/basket.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "basket/removal_guard.h"
#include "basket/remover.h"
#include "basket/trash_move.h"
#include "scanner/scanner.h"
#include "support/test_support.h"

namespace vellora {
namespace {

using test::TempDir;
using test::TmpfsMount;
namespace fs = std::filesystem;

// Runs a whole scan on the calling thread: receive_blocking hands over messages until the scan
// ends, every message except ScanFinished is applied, and join follows the loop.
ScanTree scan_tree(const std::string& path) {
    ScanTree tree;
    ScanHandle h = start_scan(path, config_for(DriveType::SSD));
    ScanMessage m;
    while (h.receive_blocking(m))
        if (m.kind != MessageKind::ScanFinished) tree.apply(m);
    h.join();
    return tree;
}

// Walks rel one component at a time from the root, matching children by exact name; an empty rel
// gives the root. A missing part records a test failure but keeps going, so the caller's own check
// fails instead of the test crashing.
NodeIndex node_at(const ScanTree& tree, std::string_view rel) {
    NodeIndex at = static_cast<NodeIndex>(tree.root);
    while (!rel.empty()) {
        const size_t slash = rel.find('/');
        const std::string_view part = rel.substr(0, slash);
        rel = slash == std::string_view::npos ? std::string_view() : rel.substr(slash + 1);
        bool found = false;
        for (const NodeIndex c : tree[at].children()) {
            if (tree[c].name() == part) {
                at = c;
                found = true;
                break;
            }
        }
        if (!found) ADD_FAILURE() << "no " << part;
    }
    return at;
}

std::string read_file(const std::string& path) {
    // Read in binary so contents compare byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// cache/inner lies inside cache, so of the five adds only four count as entries; adding big1 a
// second time returns false.
TEST(Basket, OverlapsAndHardLinksCountOnce) {
    TempDir d;
    d.file("cache/a", 10000);
    d.file("cache/inner/b", 20000);
    d.file("big1", 30000);
    d.file("big2", 40000);
    d.file("big3", 50000);
    const std::string linked = d.file("links/shared", 64 * 1024);
    // shared and other become two names of one file, as do kept/one and kept/two.
    ASSERT_EQ(::link(linked.c_str(), (d.path() + "/links/other").c_str()), 0);
    const std::string kept = d.file("kept/one", 32 * 1024);
    ASSERT_EQ(::link(kept.c_str(), (d.path() + "/kept/two").c_str()), 0);
    const ScanTree tree = scan_tree(d.path());

    Basket b;
    for (const char* p : {"cache", "big1", "big2", "big3", "cache/inner"})
        EXPECT_TRUE(b.add(node_at(tree, p)));
    EXPECT_FALSE(b.add(node_at(tree, "big1")));
    BasketTotals t = b.totals(tree);
    const NodeRef cache = tree[node_at(tree, "cache")];
    uint64_t disk = cache.disk_size(), size = cache.size();
    for (const char* p : {"big1", "big2", "big3"}) {
        disk += tree[node_at(tree, p)].disk_size();
        size += tree[node_at(tree, p)].size();
    }
    EXPECT_EQ(t.count, 4u);
    EXPECT_EQ(t.size, size);
    EXPECT_EQ(t.disk_size, disk);
    // frees equals the disk size here because none of these files has a link outside the basket.
    EXPECT_EQ(t.frees, disk);

    // One link of a file whose other link stays frees nothing; both free it once.
    const uint64_t link_disk = tree[node_at(tree, "links/shared")].disk_size();
    // Only links/other leaves frees unchanged while shared still holds the data; adding shared as
    // well frees link_disk once, not twice.
    b.add(node_at(tree, "links/other"));
    t = b.totals(tree);
    EXPECT_EQ(t.frees, disk);
    b.add(node_at(tree, "links/shared"));
    EXPECT_EQ(b.totals(tree).frees, disk + link_disk);
    b.remove(node_at(tree, "links/shared"));
    b.remove(node_at(tree, "links/other"));
    // A folder holding both links of a file frees it; one holding one does not.
    b.add(node_at(tree, "kept"));
    EXPECT_EQ(b.totals(tree).frees, disk + tree[node_at(tree, "kept")].disk_size());
    b.remove(node_at(tree, "kept"));
    b.add(node_at(tree, "kept/one"));
    EXPECT_EQ(b.totals(tree).frees, disk);
    // cache, big1, big2, big3 and kept/one: five outermost entries, cache/inner being inside
    // cache.
    EXPECT_EQ(b.outermost(tree).size(), 5u);
}

// The root and folders directly below it count as top level however their slashes are written;
// deeper or relative paths do not.
TEST(RemovalGuard, WhatCanNeverBeRemoved) {
    for (const auto& [path, top] : std::vector<std::pair<const char*, bool>>{
             {"/", true}, {"/usr", true}, {"/home/", true}, {"//etc", true},
             {"/usr/lib", false}, {"/home/u", false}, {"relative", false}}) {
        EXPECT_EQ(is_top_level_folder(path), top) << path;
    }
    TempDir d;
    d.file("home/u/notes", 10);
    d.file("data/x", 10);
    const ScanTree tree = scan_tree(d.path());
    const std::string home = d.path() + "/home/u";
    // The scanned root and the home folder itself are refused; a file inside home, or another
    // folder, gets nullopt.
    EXPECT_EQ(removal_guard(tree, tree.root, d.path(), home), RemovalGuard::ScannedRoot);
    EXPECT_EQ(removal_guard(tree, node_at(tree, "home/u"), d.path(), home),
              RemovalGuard::HomeFolder);
    EXPECT_EQ(removal_guard(tree, node_at(tree, "home/u/notes"), d.path(), home), std::nullopt);
    EXPECT_EQ(removal_guard(tree, node_at(tree, "data"), d.path(), home), std::nullopt);
}

TEST(RemovalGuard, MountPoints) {
    TmpfsMount mnt;
    if (!mnt.mounted()) GTEST_SKIP() << mnt.why();
    // The scan starts at the mount's parent so the mount point appears as the child named mnt.
    const std::string root = fs::path(mnt.path()).parent_path();
    const ScanTree tree = scan_tree(root);
    EXPECT_EQ(removal_guard(tree, node_at(tree, "mnt"), root, ""), RemovalGuard::MountPoint);
}

// The file lives on the tmpfs while the home trash given in data is on another filesystem; it must
// land in the mount's own .Trash-uid, and data/Trash must never be created, so nothing crosses
// filesystems.
TEST(Trash, EachFilesystemHasItsOwnTrashAndNothingIsCopied) {
    TmpfsMount mnt;
    if (!mnt.mounted()) GTEST_SKIP() << mnt.why();
    TempDir data;  // the home trash, on another filesystem than the tmpfs
    const std::string file = mnt.file("dir/a file%.bin", 1000);
    const TrashMove moved = move_to_trash(file, data.path(), 1700000000);
    ASSERT_TRUE(moved.ok()) << moved.error;
    const std::string trash = mnt.path() + "/.Trash-" + std::to_string(::getuid());
    EXPECT_EQ(moved.folder, trash);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::file_size(trash + "/files/" + moved.name), 1000u);
    EXPECT_FALSE(fs::exists(data.path() + "/Trash/files"));
    struct stat st {};
    ASSERT_EQ(::stat(trash.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string info = read_file(trash + "/info/" + moved.name + ".trashinfo");
    // Path is relative to the mount's top and percent-escaped, a space as %20 and % as %25; the
    // size check leaves room for exactly these two lines and one DeletionDate line of fixed width.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=dir/a%20file%25.bin\nDeletionDate=", 0), 0u) << info;
    EXPECT_EQ(info.size(), std::string("[Trash Info]\nPath=dir/a%20file%25.bin\n").size() +
                               std::string("DeletionDate=2023-11-14T22:13:20\n").size());

    // The same name again takes another name; the first stays.
    const std::string again = mnt.file("dir/a file%.bin", 10);
    // Same name and same timestamp must still give a distinct entry name.
    const TrashMove second = move_to_trash(again, data.path(), 1700000000);
    ASSERT_TRUE(second.ok()) << second.error;
    EXPECT_NE(second.name, moved.name);
    EXPECT_EQ(fs::file_size(trash + "/files/" + moved.name), 1000u);

    // Where no trash can be made, nothing moves and the caller is told.
    fs::remove_all(trash);
    // A plain file in place of the trash folder makes the trash impossible to create; the move
    // reports no_trash instead of falling back to the home trash, and the file stays where it was.
    std::ofstream(trash) << "in the way";
    const std::string third = mnt.file("c", 10);
    const TrashMove refused = move_to_trash(third, data.path(), 1700000000);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.no_trash);
    EXPECT_TRUE(fs::exists(third));
}

// On the home trash's own filesystem the entry keeps its name, and Path is the full path, escaped;
// ü is written as its two UTF-8 bytes.
TEST(Trash, TheHomeTrashTakesEntriesOfItsFilesystem) {
    TempDir d;
    const std::string file = d.file("x/report.txt", 100);
    const TrashMove moved = move_to_trash(file, d.path() + "/data", 1700000000);
    ASSERT_TRUE(moved.ok()) << moved.error;
    EXPECT_EQ(moved.folder, d.path() + "/data/Trash");
    const std::string info = read_file(moved.folder + "/info/report.txt.trashinfo");
    EXPECT_NE(info.find("\nPath=" + trash_info_escape(file) + "\n"), std::string::npos) << info;
    EXPECT_EQ(trash_info_escape("/a b/ü"), "/a%20b/%C3%BC");
}

// The whole way: a cache folder, three large files and a folder inside the
// cache are chosen; the panel's figures are what the tree loses.
TEST(Remover, TrashesTheBasketAndTheTreeLosesWhatThePanelPromised) {
    TmpfsMount mnt;
    if (!mnt.mounted()) GTEST_SKIP() << mnt.why();
    TempDir data;
    mnt.file("cache/thumbs/a.png", 30000);
    mnt.file("cache/b", 20000);
    mnt.file("video1.mkv", 300000);
    mnt.file("video2.mkv", 200000);
    mnt.file("video3.mkv", 100000);
    mnt.file("keep/notes.txt", 5000);
    ScanTree tree = scan_tree(mnt.path());
    Basket basket;
    for (const char* p : {"cache", "video1.mkv", "video2.mkv", "video3.mkv", "cache/thumbs"})
        basket.add(node_at(tree, p));
    const BasketTotals promised = basket.totals(tree);
    EXPECT_EQ(promised.count, 4u);
    const uint64_t before = tree[tree.root].disk_size();

    // With the mount as scanned root and no home given, nothing is refused and there is one item
    // per outermost entry.
    const RemovalPlan plan = plan_removal(tree, basket, mnt.path(), "");
    EXPECT_TRUE(plan.refused.empty());
    ASSERT_EQ(plan.items.size(), 4u);
    Remover remover;
    ASSERT_TRUE(remover.start(plan.items, RemovalMode::Trash, data.path()));
    remover.join();
    const RemovalProgress p = remover.progress();
    EXPECT_EQ(p.items_done, 4u);
    // The remover's byte count matches the disk size the panel showed before.
    EXPECT_EQ(p.bytes_done, promised.disk_size);
    const auto failed = apply_removals(tree, basket, remover.take_results());
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(basket.empty());
    // The root shrinks by exactly what the basket said it would free.
    EXPECT_EQ(tree[tree.root].disk_size(), before - promised.frees);
    const std::string trash = mnt.path() + "/.Trash-" + std::to_string(::getuid());
    for (const char* name : {"cache", "video1.mkv", "video2.mkv", "video3.mkv"}) {
        EXPECT_TRUE(fs::exists(trash + "/files/" + name)) << name;
        EXPECT_NE(read_file(trash + "/info/" + name + ".trashinfo").find("\nPath=" + std::string(name) + "\n"),
                  std::string::npos);
    }
    EXPECT_TRUE(fs::exists(mnt.path() + "/keep/notes.txt"));
}

TEST(Remover, FailuresStayInTheBasketAndCancelStops) {
    TempDir d;
    d.file("a/x", 10);
    d.file("b/y", 10);
    d.file("c/z", 10);
    ScanTree tree = scan_tree(d.path());
    Basket basket;
    for (const char* p : {"a", "b", "c"}) basket.add(node_at(tree, p));
    // Removing a after the scan makes its removal fail with os error 2.
    fs::remove_all(d.path() + "/a");  // gone since the scan
    RemovalPlan plan = plan_removal(tree, basket, d.path(), "");
    Remover remover;
    int seen = 0;
    // The callback runs after each item; cancelling on the second stops the run before c, so only
    // two results come back.
    ASSERT_TRUE(remover.start(plan.items, RemovalMode::Delete, d.path() + "/data", [&] {
        if (++seen == 2) remover.cancel();
    }));
    remover.join();
    const auto results = remover.take_results();
    ASSERT_EQ(results.size(), 2u);
    const auto failed = apply_removals(tree, basket, results);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].error.find("os error 2"), std::string::npos) << failed[0].error;
    // The failed a and the untouched c stay in the basket, in their order; b is gone from disk.
    EXPECT_EQ(basket.items(), (std::vector<NodeIndex>{node_at(tree, "a"), node_at(tree, "c")}));
    EXPECT_FALSE(fs::exists(d.path() + "/b"));
    EXPECT_TRUE(fs::exists(d.path() + "/c/z"));
}

TEST(Remover, PermanentRemovalNeverFollowsLinks) {
    TempDir d, outside;
    outside.file("precious", 10);
    d.file("doomed/sub/f", 10);
    ASSERT_EQ(::symlink(outside.path().c_str(), (d.path() + "/doomed/sub/link").c_str()), 0);
    // An empty string means success; the symlink is removed as a link, so the folder it points to
    // keeps its file.
    EXPECT_EQ(remove_recursively(d.path() + "/doomed"), "");
    EXPECT_FALSE(fs::exists(d.path() + "/doomed"));
    EXPECT_TRUE(fs::exists(outside.path() + "/precious"));
}

TEST(Remover, ALastCheckThatRefusesKeepsTheEntry) {
    TempDir d;
    d.file("kept", 10);
    d.file("gone", 10);
    ScanTree tree = scan_tree(d.path());
    Basket basket;
    for (const char* p : {"kept", "gone"}) basket.add(node_at(tree, p));
    RemovalPlan plan = plan_removal(tree, basket, d.path(), "");
    ASSERT_EQ(plan.items.size(), 2u);
    // check runs before an item is removed: a non-empty string refuses it and becomes its error,
    // an empty one lets the removal go ahead.
    plan.items[0].check = [] { return std::string("differs"); };
    plan.items[1].check = [] { return std::string(); };
    Remover remover;
    ASSERT_TRUE(remover.start(plan.items, RemovalMode::Delete, d.path() + "/data"));
    remover.join();
    const auto failed = apply_removals(tree, basket, remover.take_results());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].error, "differs");
    EXPECT_EQ(basket.items(), std::vector<NodeIndex>{node_at(tree, "kept")});
    EXPECT_TRUE(fs::exists(d.path() + "/kept"));
    EXPECT_FALSE(fs::exists(d.path() + "/gone"));
}

}  // namespace
}  // namespace vellora
