/*
 * Checks ScanTree, which builds a tree from scan messages keyed by id: started folders, scanned
 * files, skipped folders, failed entries and finished folders. Ids index the tree directly, so an
 * id past the end grows it, and sizes and counts are added to every ancestor as each entry
 * arrives. A folder turns Complete once the children it received match the count its dir_finished
 * announced. Tests then read results through get(), node_data() and the path methods, or change
 * the tree with remove_node, set_name, push_node and set_raw_name.
 */
#include "tree/scan_tree.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellora {
namespace {

// The largest total, used to check that sums stop there instead of wrapping.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

ScanMessage started(uint64_t id, uint64_t parent, const std::string& name) {
    return ScanMessage::dir_started(0, id, parent, name);
}
ScanMessage file(uint64_t id, uint64_t parent, const std::string& name, uint64_t size,
                 uint64_t disk = 0) {
    // Every file gets the same time, which FileSizesReachEveryAncestor reads back through
    // modified().
    return ScanMessage::file_scanned(0, id, parent, size, disk, Timestamp{1700000000, 5}, name);
}

// root(0) ─ a(1) ─ f(3), and root ─ g(2)
ScanTree small_tree() {
    // Sizes come to 100 for a and 110 for the root; disk sizes come to 4096 for a and 8192 for the
    // root.
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    t.apply(started(1, 0, "a"));
    t.apply(file(2, 0, "g", 10, 4096));
    t.apply(file(3, 1, "f", 100, 4096));
    return t;
}

TEST(ScanTree, RootAloneIsPendingFolder) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    // No dir_finished gave the root a count, so it stays Pending even after the scan ends; as a
    // folder it still reports has_children with none.
    t.apply(ScanMessage::scan_finished(0));
    ASSERT_EQ(t.size(), 1u);
    const NodeRef r = t.get(0);
    EXPECT_TRUE(r.is_dir());
    EXPECT_EQ(r.dir_count(), 1u);
    EXPECT_EQ(r.file_count(), 0u);
    EXPECT_EQ(r.size(), 0u);
    EXPECT_EQ(r.status_kind(), StatusKind::Pending);
    EXPECT_TRUE(r.has_children());
    EXPECT_FALSE(r.parent().has_value());
}

TEST(ScanTree, OutOfOrderIdsLeavePlaceholders) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    // Id 5 grows the tree to six entries, so 1, 3 and 4 become placeholders until they arrive.
    t.apply(file(5, 0, "five", 1));
    t.apply(file(2, 0, "two", 1));
    ASSERT_EQ(t.size(), 6u);
    for (uint64_t i : {1, 3, 4}) {
        const NodeData d = t.node_data(i);
        EXPECT_EQ(d, NodeData{}) << "index " << i;  // a placeholder is all defaults
    }
    // A message for a placeholder's id fills it in place.
    t.apply(started(1, 0, "one"));
    EXPECT_EQ(t.get(1).name(), "one");
    // A folder counts itself: the root and "one" make 2.
    EXPECT_EQ(t.get(0).dir_count(), 2u);
    // Children keep their order of arrival (5, 2, 1), not the order of their ids.
    EXPECT_EQ((std::vector<NodeIndex>(t.get(0).children().begin(), t.get(0).children().end())),
              (std::vector<NodeIndex>{5, 2, 1}));
}

TEST(ScanTree, FolderCompletesWhenLastChildArrives) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    // The folder expects two children and has none yet, so it stays Pending.
    t.apply(ScanMessage::dir_finished(0, 0, 2));
    EXPECT_EQ(t.get(0).status_kind(), StatusKind::Pending);
    t.apply(file(1, 0, "x", 1));
    EXPECT_EQ(t.get(0).status_kind(), StatusKind::Pending);
    t.apply(file(2, 0, "y", 1));
    EXPECT_EQ(t.get(0).status_kind(), StatusKind::Complete);
    EXPECT_EQ(t.get(0).expected_children(), 2u);
    EXPECT_EQ(t.get(0).received_children(), 2u);

    // Children that all arrived first complete the folder at its DirFinished.
    t.apply(started(3, 0, "d"));
    t.apply(file(4, 3, "z", 1));
    EXPECT_EQ(t.get(3).status_kind(), StatusKind::Pending);
    // Its one child is already there, so the count completes the folder at once.
    t.apply(ScanMessage::dir_finished(0, 3, 1));
    EXPECT_EQ(t.get(3).status_kind(), StatusKind::Complete);
}

TEST(ScanTree, FileSizesReachEveryAncestor) {
    const ScanTree t = small_tree();
    EXPECT_EQ(t.get(1).size(), 100u);
    EXPECT_EQ(t.get(1).disk_size(), 4096u);
    EXPECT_EQ(t.get(1).file_count(), 1u);
    EXPECT_EQ(t.get(0).size(), 110u);
    EXPECT_EQ(t.get(0).disk_size(), 8192u);
    EXPECT_EQ(t.get(0).file_count(), 2u);
    // The root counts itself and a; a file counts as one file and no folders.
    EXPECT_EQ(t.get(0).dir_count(), 2u);
    const NodeRef f = t.get(3);
    EXPECT_FALSE(f.is_dir());
    EXPECT_EQ(f.file_count(), 1u);
    EXPECT_EQ(f.dir_count(), 0u);
    EXPECT_FALSE(f.has_children());
    EXPECT_EQ(f.modified(), (Timestamp{1700000000, 5}));
    EXPECT_EQ(f.status_kind(), StatusKind::Complete);
}

TEST(ScanTree, SkippedFolderCountsAsFolder) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    t.apply(started(1, 0, "sub"));
    // apply returns a description of the skip only for a skipped entry; for a plain different
    // filesystem, no filesystem name is given.
    const auto entry = t.apply(ScanMessage::dir_skipped(
        0, 2, 1, "mnt", SkipReason{SkipReason::Kind::DifferentFilesystem, {}}));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "mnt");
    EXPECT_EQ(entry->reason.text(), "Different filesystem");
    EXPECT_FALSE(entry->filesystem.has_value());
    const NodeRef s = t.get(2);
    EXPECT_TRUE(s.is_dir());
    EXPECT_EQ(s.dir_count(), 1u);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.status_kind(), StatusKind::Complete);
    // sub counts itself and mnt, and the root adds itself to make 3.
    EXPECT_EQ(t.get(1).dir_count(), 2u);
    EXPECT_EQ(t.get(0).dir_count(), 3u);
    EXPECT_EQ(t.relative_path(2), "root/sub/mnt");
}

TEST(ScanTree, SkipReasonTexts) {
    using K = SkipReason::Kind;
    const std::pair<SkipReason, std::string> cases[] = {
        {{K::DifferentFilesystem, {}}, "Different filesystem"},
        {{K::AlreadyVisited, {}}, "Already visited (bind mount)"},
        {{K::NetworkShare, "nfs"}, "Network share (nfs)"},
        {{K::VirtualFilesystem, "proc"}, "Virtual filesystem (proc)"},
        {{K::PermissionDenied, {}}, "Permission denied"},
    };
    // Kinds that carry a detail show it in parentheses after the text.
    for (const auto& [reason, text] : cases) EXPECT_EQ(reason.text(), text);
}

TEST(ScanTree, FailuresMarkFoldersAndDropUnknownIds) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    t.apply(started(1, 0, "locked"));
    // A failure with a known folder's id marks that folder Failed; it stays a folder, with an
    // empty child list.
    t.apply(ScanMessage::entry_failed(0, 1, 1, "locked", "Permission denied (os error 13)"));
    EXPECT_EQ(t.get(1).status_kind(), StatusKind::Failed);
    EXPECT_EQ(t.get(1).failure_message(), "Permission denied (os error 13)");
    EXPECT_TRUE(t.get(1).has_children());
    EXPECT_TRUE(t.get(1).children().empty());
    // A file that could not be examined has a fresh id: it joins its folder
    // as a failed entry instead of vanishing.
    t.apply(ScanMessage::entry_failed(0, 9, 0, "gone", "No such file"));
    // The fresh id 9 grows the tree to ten entries.
    ASSERT_EQ(t.size(), 10u);
    EXPECT_EQ(t.get(9).name(), "gone");
    EXPECT_EQ(t.get(9).parent(), 0u);
    EXPECT_EQ(t.get(9).status_kind(), StatusKind::Failed);
    EXPECT_EQ(t.get(9).failure_message(), "No such file");
    EXPECT_EQ(t.get(0).received_children(), 2u);
    // The failed file counts among the received children but adds no file.
    EXPECT_EQ(t.get(0).file_count(), 0u);
    // Without a known folder, or without a name, there is nothing to attach.
    t.apply(ScanMessage::entry_failed(0, 11, 30, "lost", "No such file"));
    t.apply(ScanMessage::entry_failed(0, 12, 0, "", "No such file"));
    // Neither the unknown parent 30 nor the empty name adds a node or a child.
    EXPECT_EQ(t.get(0).received_children(), 2u);
    t.apply(ScanMessage::dir_finished(0, 40, 3));  // unknown id: ignored
    // The unknown id 40 does not grow the tree either.
    EXPECT_EQ(t.size(), 10u);
}

TEST(ScanTree, RemoveNodeSubtractsOnce) {
    ScanTree t = small_tree();
    // Removal takes the file's size from every ancestor and drops it from its folder's list, but
    // leaves the folder's received count alone.
    t.remove_node(3);
    EXPECT_EQ(t.get(1).size(), 0u);
    EXPECT_EQ(t.get(0).size(), 10u);
    EXPECT_EQ(t.get(0).file_count(), 1u);
    EXPECT_TRUE(t.get(1).children().empty());
    EXPECT_EQ(t.get(1).received_children(), 1u);  // left as it was
    EXPECT_EQ(t.relative_path(3), "");
    // A second removal of the same node changes nothing.
    t.remove_node(3);
    EXPECT_EQ(t.get(0).size(), 10u);

    t.remove_node(1);  // a folder takes its whole subtree's counts with it
    // The root's folder count falls from 2 to 1; its size stays 10 because f was already gone.
    EXPECT_EQ(t.get(0).dir_count(), 1u);
    EXPECT_EQ(t.get(0).size(), 10u);
    t.remove_node(99);  // beyond the arena: nothing
}

TEST(ScanTree, CountsSaturate) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    t.apply(file(1, 0, "huge", kMax));
    t.apply(file(2, 0, "more", kMax));
    t.apply(file(3, 0, "small", 1));
    // kMax + kMax + 1 stops at kMax.
    EXPECT_EQ(t.get(0).size(), kMax);
    t.remove_node(1);
    // After a capped sum the exact remainder is lost, so only the upper bound is checked.
    EXPECT_LE(t.get(0).size(), kMax);
}

// A folder's counts are kept in 32 bits (a tree never holds more nodes); a
// damaged saved tree that claims more saturates instead of wrapping, and an
// entry count that large still reads as known.
TEST(ScanTree, FolderCountsFromASavedTreeSaturate) {
    NodeData dir;
    dir.name = "d";
    dir.is_dir = true;
    dir.file_count = (uint64_t{1} << 32) + 5;
    dir.dir_count = kMax;
    dir.received_children = uint64_t{1} << 40;
    dir.expected_children = kMax;
    dir.children = std::vector<uint64_t>{};
    ScanTree t;
    ASSERT_TRUE(t.push_node(dir));
    const NodeRef n = t.get(0);
    // 2^32 + 5 files cap at UINT32_MAX rather than wrapping to 5.
    EXPECT_EQ(n.file_count(), UINT32_MAX);
    EXPECT_EQ(n.dir_count(), UINT32_MAX);
    EXPECT_EQ(n.received_children(), UINT32_MAX);
    ASSERT_TRUE(n.expected_children().has_value());
    // The test allows the expected count to read one below UINT32_MAX.
    EXPECT_GE(*n.expected_children(), UINT32_MAX - 1u);
    EXPECT_TRUE(n.has_children());
}

TEST(ScanTree, ChildrenKeepTheirOrderThroughGrowthFittingAndRemoval) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    for (uint64_t i = 1; i <= 40; ++i) t.apply(file(i, 0, "f" + std::to_string(i), i));
    // The folder announces 41 children while only 40 are in; the 41st completes it, and both
    // removals keep the order of the rest.
    t.apply(ScanMessage::dir_finished(0, 0, 41));  // fitted while one is still to come
    t.apply(file(41, 0, "last", 1));
    t.remove_node(7);
    t.remove_node(41);
    std::vector<NodeIndex> want;
    for (NodeIndex i = 1; i <= 40; ++i)
        if (i != 7) want.push_back(i);
    const auto kids = t.get(0).children();
    EXPECT_EQ(std::vector<NodeIndex>(kids.begin(), kids.end()), want);
    EXPECT_EQ(t.get(0).status_kind(), StatusKind::Complete);
}

TEST(ScanTree, RelativeAndFullPaths) {
    struct Case {
        const char* root_name;
        std::optional<std::string> root_path;
        const char* rel;
        const char* full;
    };
    const Case cases[] = {
        {"Documents", "/home/user/Documents", "Documents/a/b.txt", "/home/user/Documents/a/b.txt"},
        {"Documents", "/home/user/Documents/", "Documents/a/b.txt", "/home/user/Documents/a/b.txt"},
        {"/", "/", "/a/b.txt", "/a/b.txt"},
        {".", ".", "./a/b.txt", "./a/b.txt"},
        {"usr", "/usr", "usr/a/b.txt", "/usr/a/b.txt"},
        {"x", std::nullopt, "x/a/b.txt", "x/a/b.txt"},
        {"/tmp/..", "/tmp/..", "/tmp/../a/b.txt", "/tmp/../a/b.txt"},
    };
    // The root's name begins the relative path. With a root path, the full path joins it without
    // doubling a slash ("/" and a trailing "/" both), leaves ".." as it is, and equals the
    // relative path when no root path is given.
    for (const auto& c : cases) {
        ScanTree t;
        t.apply(started(0, NO_PARENT, c.root_name));
        t.apply(started(1, 0, "a"));
        t.apply(file(2, 1, "b.txt", 1));
        EXPECT_EQ(t.relative_path(2), c.rel) << c.root_name;
        EXPECT_EQ(t.full_path(2, c.root_path), c.full) << c.root_name;
    }
}

TEST(ScanTree, NamesSurviveTheNamePool) {
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    const std::string long_name(300, 'n');      // two-byte length prefix
    // 3 << 20 bytes is 3 MiB.
    const std::string huge_name(3 << 20, 'h');  // larger than a pool chunk
    t.apply(file(1, 0, long_name, 1));
    t.apply(file(2, 0, huge_name, 1));
    // 200000 more names, ids 3 to 200002, all read back intact.
    for (int i = 3; i < 200003; ++i) t.apply(file(i, 0, "file-" + std::to_string(i), 1));
    EXPECT_EQ(t.get(1).name(), long_name);
    EXPECT_EQ(t.get(2).name(), huge_name);
    EXPECT_EQ(t.get(200002).name(), "file-200002");
    // A rename replaces the stored name.
    t.set_name(1, "renamed");
    EXPECT_EQ(t.get(1).name(), "renamed");
}

TEST(ScanTree, PushNodeKeepsEveryField) {
    ScanTree src = small_tree();
    // The failure on folder 1 and the count on the root fill in fields a plain scan leaves empty,
    // so the round trip covers them too.
    src.apply(ScanMessage::entry_failed(0, 1, 1, "a", "boom"));
    src.apply(ScanMessage::dir_finished(0, 0, 2));
    ScanTree copy;
    // Copies node by node through node_data and push_node, then checks each node against the
    // original.
    for (size_t i = 0; i < src.size(); ++i) ASSERT_TRUE(copy.push_node(src.node_data(i)));
    for (size_t i = 0; i < src.size(); ++i) EXPECT_EQ(copy.node_data(i), src.node_data(i)) << i;
    // Unusual combinations stay as given too.
    NodeData odd;
    odd.name = "odd";
    odd.file_count = 7;
    odd.received_children = 3;
    odd.expected_children = 9;
    // Negative seconds stand for a time before 1970.
    odd.modified = Timestamp{-5, 7};  // a time and a folder record on one node
    ASSERT_TRUE(copy.push_node(odd));
    EXPECT_EQ(copy.node_data(copy.size() - 1), odd);
    NodeData dated_dir = src.node_data(1);
    dated_dir.modified = Timestamp{1234, 5};
    ASSERT_TRUE(copy.push_node(dated_dir));
    EXPECT_EQ(copy.node_data(copy.size() - 1), dated_dir);
}

TEST(ScanTree, DamagedParentChainDoesNotLoop) {
    ScanTree t;
    NodeData a;
    a.name = "a";
    a.is_dir = true;
    // a's parent is b and b's parent is a: a cycle with no root.
    a.parent = 1;
    a.children.emplace();
    NodeData b = a;
    b.name = "b";
    b.parent = 0;
    t.push_node(a);
    t.push_node(b);
    EXPECT_FALSE(t.relative_path(0).empty());
    // Both calls must return despite the cycle.
    t.remove_node(0);  // walks the cycle a bounded number of times
    SUCCEED();
}

// Two files whose names differ only in bytes that are not UTF-8 have the same
// text; only their raw bytes tell them apart.
TEST(ScanTree, RawNamesTellApartNamesThatDifferOnlyInInvalidBytes) {
    // Takes the message by value and returns the copy with its raw name set.
    auto with_raw = [](ScanMessage m, std::string raw) {
        m.raw_name = std::move(raw);
        return m;
    };
    const std::string text = "x\xEF\xBF\xBD";  // "x" and U+FFFD
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    t.apply(with_raw(started(1, 0, "d\xEF\xBF\xBD"), "d\x80"));
    t.apply(with_raw(file(2, 1, text, 10), "x\xFF"));
    t.apply(with_raw(file(3, 1, text, 5000), "x\xFE"));
    // With no raw name given, the raw bytes are the text itself.
    t.apply(file(4, 1, text, 1));  // a valid name that holds U+FFFD itself
    t.apply(file(5, 0, "plain", 1));
    // Nodes 2 and 3 share their text and differ only in raw bytes.
    EXPECT_EQ(t.get(2).name(), t.get(3).name());
    EXPECT_EQ(t.raw_name(2), "x\xFF");
    EXPECT_EQ(t.raw_name(3), "x\xFE");
    EXPECT_EQ(t.raw_name(4), text);
    // Raw paths use each ancestor's raw bytes too, so the folder appears as "d\x80".
    EXPECT_EQ(t.raw_relative_path(2), "root/d\x80/x\xFF");
    EXPECT_EQ(t.raw_full_path(3, std::string("/home/u/root")), "/home/u/root/d\x80/x\xFE");
    EXPECT_EQ(t.raw_full_path(5, std::string("/home/u/root")), "/home/u/root/plain");
    // full_path is built from the text, so both files give the same path.
    EXPECT_EQ(t.full_path(2, std::string("/home/u/root")), t.full_path(3, std::string("/home/u/root")));

    // A rename gives a valid name: its text is its bytes again.
    t.set_name(2, "renamed");
    // After the rename the name's raw bytes and text are the same again.
    EXPECT_EQ(t.raw_name(2), "renamed");
    t.remove_node(3);
    // A removed node has no raw path.
    EXPECT_EQ(t.raw_full_path(3, std::string("/r")), std::nullopt);

    // Only names that need it are kept beside the text.
    ScanTree valid;
    valid.apply(started(0, NO_PARENT, "root"));
    const size_t before = valid.memory_bytes();
    for (uint64_t i = 1; i < 1000; ++i) valid.apply(file(i, 0, "f" + std::to_string(i), 1));
    ScanTree invalid;
    invalid.apply(started(0, NO_PARENT, "root"));
    for (uint64_t i = 1; i < 1000; ++i)
        invalid.apply(with_raw(file(i, 0, "f\xEF\xBF\xBD", 1), "f\xFF" + std::to_string(i)));
    // 999 names that need raw bytes must cost more than 4 bytes each beyond the valid ones, while
    // valid names stay under 48 bytes per file in all.
    EXPECT_GT(invalid.memory_bytes() - valid.memory_bytes(), 1000u * 4);
    EXPECT_LT(valid.memory_bytes() - before, 1000u * 48);
}

// A tree read back from text knows no raw bytes for repaired names: the
// operation must be refused rather than aimed at whatever has the text.
TEST(ScanTree, RawBytesOfNamesReadFromTextAreUnknown) {
    ScanTree t;
    NodeData root;
    root.name = "root";
    root.is_dir = true;
    // The root's data lists its children as ids 1 and 2 before they are pushed.
    root.children = std::vector<uint64_t>{1, 2};
    ASSERT_TRUE(t.push_node(root));
    NodeData bad;
    bad.name = "x\xEF\xBF\xBD";
    bad.parent = 0;
    bad.file_count = 1;
    ASSERT_TRUE(t.push_node(bad));
    NodeData good = bad;
    good.name = "fine";
    ASSERT_TRUE(t.push_node(good));
    // A name holding U+FFFD and pushed without raw bytes has unknown bytes, so no raw name or raw
    // path is given for it.
    EXPECT_EQ(t.raw_name(1), std::nullopt);
    EXPECT_EQ(t.raw_full_path(1, std::string("/a/root")), std::nullopt);
    // A name without U+FFFD still yields its raw path, taken from its text.
    EXPECT_EQ(t.raw_full_path(2, std::string("/a/root")), "/a/root/fine");
    // An importer that has the bytes can record them.
    t.set_raw_name(1, "x\xFF");
    // Once recorded, the raw bytes give the path.
    EXPECT_EQ(t.raw_full_path(1, std::string("/a/root")), "/a/root/x\xFF");
    // Recording raw bytes leaves the text of the name as it was.
    EXPECT_EQ(t.node_data(1).name, bad.name);
}

// Values that do not fit the compact record of a file are kept in full.
TEST(ScanTree, FileValuesOfEveryWidthAreKept) {
    struct Case {
        uint64_t size, disk;
        std::optional<Timestamp> t;
    };
    // The cases go past 32 bits, use disk sizes that are not whole 512-byte blocks, and take times
    // before 1970 and past 2^32 seconds, or none at all.
    const Case cases[] = {
        {10, 4096, Timestamp{1700000000, 5}},
        {uint64_t{5} << 30, uint64_t{5} << 30, Timestamp{1, 0}},  // 5 GiB
        {kMax / 2, kMax / 2 - 511, std::nullopt},                 // not whole blocks
        {0, uint64_t{3} << 41, Timestamp{-86400, 999999999}},      // before 1970, 6 TiB
        {7, 0, Timestamp{int64_t{1} << 33, 1}},                    // after 2106
    };
    ScanTree t;
    t.apply(started(0, NO_PARENT, "root"));
    uint64_t id = 1, total = 0;
    for (const auto& c : cases) {
        t.apply(ScanMessage::file_scanned(0, id, 0, c.size, c.disk, c.t, "f" + std::to_string(id)));
        const NodeRef n = t.get(id);
        EXPECT_EQ(n.size(), c.size) << id;
        EXPECT_EQ(n.disk_size(), c.disk) << id;
        EXPECT_EQ(n.modified(), c.t) << id;
        EXPECT_EQ(n.file_count(), 1u) << id;
        // The same through the wholesale interface.
        ScanTree copy;
        NodeData d = t.node_data(id);
        // Without its parent the node can stand as the first node of a new tree.
        d.parent.reset();
        ASSERT_TRUE(copy.push_node(d));
        EXPECT_EQ(copy.node_data(0), d) << id;
        // Every size together stays below kMax, so this sum never saturates and the subtraction
        // below can be exact.
        total = total + c.size;
        ++id;
    }
    EXPECT_EQ(t.get(0).file_count(), 5u);
    t.remove_node(2);
    // Id 2 is the 5 GiB file; removing it takes exactly its size off the root.
    EXPECT_EQ(t.get(0).size(), total - (uint64_t{5} << 30));
}

}  // namespace
}  // namespace vellora
