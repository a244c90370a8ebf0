/*
 * Tests how a folder's children are prepared for the treemap. visible_children lists present
 * children with sizes for the size mode and filter. group_threshold derives the byte size that a
 * 100 px² share of the folder's area stands for, capped at 1 MiB. compute_grouped_children merges
 * files below that size into one GROUP_NODE entry and sorts by size. compute_small_files lists the
 * merged files. grouped_children and small_files cache results in LayoutState per folder and per
 * area bucket until clear_caches is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "layout/layout_grouping.h"
#include "layout/layout_state.h"
#include "layout/layout_test_tree.h"

namespace vellora {
namespace {

using test::LayoutTree;
using test::MiB;

TEST(LayoutAreaBucket, RoundsHalfAwayAndSaturates) {
    struct Case {
        float area;
        uint32_t bucket;
    };
    // The rows fit rounding area/500 half away from zero with a floor of 1: 250 gives 0.5, which
    // becomes 1, and 750 gives 1.5, which becomes 2. NaN and negative areas give 1, and 1e30
    // saturates.
    const Case cases[] = {
        {0.0f, 1},          {249.0f, 1},
        {250.0f, 1},        {749.0f, 1},
        {750.0f, 2},        {1249.0f, 2},
        {1250.0f, 3},       {-5000.0f, 1},
        {std::nanf(""), 1}, {1e30f, std::numeric_limits<uint32_t>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(area_bucket(c.area), c.bucket) << c.area;
}

TEST(LayoutGroupThreshold, HundredPixelShareCappedAtOneMiB) {
    struct Case {
        uint64_t total;
        float area;
        uint64_t threshold;
    };
    // The threshold is total·100/area. A zero total or an area of zero or below yields the 1 MiB
    // cap, not 0.
    const Case cases[] = {
        {10240, 1024.0f, 1000},             // 100/1024 is exact in single precision
        {0, 1024.0f, MiB},                  // nothing to share
        {10240, 0.0f, MiB},                 // no area
        {10240, -3.0f, MiB},                // negative area
        {uint64_t{1} << 40, 1024.0f, MiB},  // huge folder: capped
        {1, 1e9f, 0},                       // share rounds down to nothing
        {std::numeric_limits<uint64_t>::max(), 1e-30f, MiB},  // saturates, then capped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(group_threshold(c.total, c.area), c.threshold) << c.total << " in " << c.area;
    }
}

TEST(LayoutVisibleChildren, SkipsRemovedAndFilteredFilesButNeverFolders) {
    struct RejectAll : FileFilter {
        // Rejecting every file shows that folders are kept whatever the filter says.
        bool passes(const NodeRef&) const override { return false; }
        // Folders keep their whole size here: only the files are asked.
        uint64_t shown_size(const NodeRef& n, SizeMode mode) const override {
            return n.is_dir() ? size_in_mode(n, mode) : 0;
        }
    } reject_all;

    LayoutTree t;
    const uint64_t a = t.file(0, "a.txt", 100, 4096);
    const uint64_t sub = t.dir(0, "sub");
    t.file(sub, "inner", 7, 512);
    const uint64_t gone = t.file(0, "gone", 50);
    const uint64_t b = t.file(0, "b.txt", 30, 0);
    // A removed node is skipped while the remaining children keep their insertion order.
    t.tree.remove_node(gone);

    const auto disk = visible_children(t.source(SizeMode::DiskSize), 0);
    // A zero-size file such as b is still listed.
    EXPECT_EQ(disk, (std::vector<SizedNode>{{a, 4096}, {sub, 512}, {b, 0}}));
    const auto apparent = visible_children(t.source(SizeMode::FileSize), 0);
    EXPECT_EQ(apparent, (std::vector<SizedNode>{{a, 100}, {sub, 7}, {b, 30}}));
    const auto filtered = visible_children(t.source(SizeMode::FileSize, &reject_all), 0);
    EXPECT_EQ(filtered, (std::vector<SizedNode>{{sub, 7}}));

    EXPECT_TRUE(visible_children(t.source(), a).empty());     // a file
    EXPECT_TRUE(visible_children(t.source(), 9999).empty());  // outside the arena
}

TEST(LayoutVisibleChildren, SkipsStaleIndicesAndPlaceholders) {
    ScanTree tree;
    NodeData root;
    root.name = "root";
    root.is_dir = true;
    // Index 2 is a default NodeData with an empty name; index 77 is past the arena. Both are
    // skipped.
    root.children = std::vector<uint64_t>{1, 2, 77};  // 77 is not in the arena
    NodeData file;
    file.name = "f";
    file.size = file.disk_size = 10;
    file.parent = 0;
    NodeData placeholder;  // empty name
    ASSERT_TRUE(tree.push_node(root));
    ASSERT_TRUE(tree.push_node(file));
    ASSERT_TRUE(tree.push_node(placeholder));
    EXPECT_EQ(visible_children({tree, SizeMode::DiskSize, nullptr}, 0),
              (std::vector<SizedNode>{{1, 10}}));
}

// Ten kilobytes in 1024 px² give a threshold of exactly 1000 bytes.
TEST(LayoutGroupedChildren, MergesOnlyFilesStrictlyBelowThreshold) {
    LayoutTree t;
    const uint64_t at = t.file(0, "at-threshold", 1000);
    const uint64_t below = t.file(0, "below", 999);
    t.file(0, "empty", 0);
    const uint64_t folder = t.dir(0, "small-folder");
    t.file(folder, "x", 10);
    // 10240 − 1000 − 999 − 10 = 8231, so the total is 10240 and the threshold is 1000.
    const uint64_t big = t.file(0, "big", 10240 - 1000 - 999 - 10);
    (void)below;

    const GroupedChildren g = compute_grouped_children(t.source(), 0, 1024.0f);
    EXPECT_TRUE(g.has_group);
    EXPECT_EQ(g.group_count, 2u);  // "below" and "empty"
    EXPECT_EQ(g.group_size, 999u);
    // Entries are sorted by size from largest to smallest, with the group ranked by its summed
    // size; the folder of 10 bytes stays unmerged.
    EXPECT_EQ(g.entries,
              (std::vector<SizedNode>{{big, 8231}, {at, 1000}, {GROUP_NODE, 999}, {folder, 10}}));
}

TEST(LayoutGroupedChildren, FileOfOneMiBIsNeverMerged) {
    LayoutTree t;
    const uint64_t huge = t.file(0, "huge", 1000 * MiB);
    const uint64_t mib = t.file(0, "one-mib", MiB);
    const uint64_t almost = t.file(0, "almost", MiB - 1);
    (void)almost;
    // With area 100, total·100/area is the total itself, so the cap of 1 MiB applies: a file of
    // exactly 1 MiB stays and one byte less merges.
    const GroupedChildren g = compute_grouped_children(t.source(), 0, 100.0f);
    EXPECT_EQ(g.entries,
              (std::vector<SizedNode>{{huge, 1000 * MiB}, {mib, MiB}, {GROUP_NODE, MiB - 1}}));
    EXPECT_EQ(g.group_count, 1u);
}

TEST(LayoutGroupedChildren, EqualSizesKeepChildOrderAndGroupComesLast) {
    // Total 5000 in 1024 px²: threshold 488, so the two 250-byte files merge
    // into a group of 500, as large as three real entries.
    LayoutTree t;
    t.file(0, "small-1", 250);
    const uint64_t a = t.dir(0, "A");
    t.file(a, "a", 500);
    t.file(0, "small-2", 250);
    const uint64_t b = t.file(0, "b", 500);
    const uint64_t c = t.dir(0, "C");
    t.file(c, "c", 500);
    const uint64_t d = t.dir(0, "D");
    t.file(d, "d", 3000);

    const GroupedChildren g = compute_grouped_children(t.source(), 0, 1024.0f);
    // Ties at 500 keep child order (A, b, C) and the group follows every entry of its size.
    EXPECT_EQ(g.entries,
              (std::vector<SizedNode>{{d, 3000}, {a, 500}, {b, 500}, {c, 500}, {GROUP_NODE, 500}}));
}

TEST(LayoutGroupedChildren, OnlySmallFilesLeaveJustTheGroup) {
    LayoutTree t;
    for (int i = 0; i < 5; ++i) t.file(0, "z" + std::to_string(i), 0);
    // Zero total: the threshold is 1 MiB and empty files merge too.
    const GroupedChildren g = compute_grouped_children(t.source(), 0, 5000.0f);
    // With only merged files, the group is the single entry.
    EXPECT_EQ(g.entries, (std::vector<SizedNode>{{GROUP_NODE, 0}}));
    EXPECT_EQ(g.group_count, 5u);

    LayoutTree none;
    const GroupedChildren empty = compute_grouped_children(none.source(), 0, 5000.0f);
    EXPECT_TRUE(empty.entries.empty());
    // A folder without children gives no entries and no group.
    EXPECT_FALSE(empty.has_group);
}

TEST(LayoutSmallFiles, LargestHundredMergedFilesInStableOrder) {
    LayoutTree t;
    t.file(0, "big", 100 * MiB);
    const uint64_t folder = t.dir(0, "tiny-folder");  // never listed, however small
    t.file(folder, "f", 1);
    std::vector<uint64_t> ones;
    std::vector<uint64_t> threes;
    for (int i = 0; i < 100; ++i) {
        ones.push_back(t.file(0, "one" + std::to_string(i), 1));
        if (i % 20 == 0) threes.push_back(t.file(0, "three" + std::to_string(i), 3));
    }
    const uint64_t two = t.file(0, "two", 2);

    // The 100 MiB total in 1000 px² passes the cap, so all 106 small files merge. The list keeps
    // the largest ones: the five threes, then the two, then the first 94 ones in child order.
    const auto files = compute_small_files(t.source(), 0, 1000.0f);
    ASSERT_EQ(files.size(), kMaxSmallFiles);
    std::vector<SizedNode> expected;
    for (const uint64_t n : threes) expected.push_back({n, 3});
    expected.push_back({two, 2});
    for (size_t i = 0; expected.size() < kMaxSmallFiles; ++i) expected.push_back({ones[i], 1});
    EXPECT_EQ(files, expected);
}

TEST(LayoutGroupedChildren, CachedPerFolderAndAreaBucket) {
    LayoutTree t;
    t.file(0, "a", 5 * MiB);
    LayoutState st;
    const auto src = t.source();
    const GroupedChildren first = grouped_children(src, st, 0, 10000.0f);
    ASSERT_EQ(first.entries.size(), 1u);

    // A file added afterwards is not seen while the bucket stays the same...
    t.file(0, "b", 7 * MiB);
    // 10000 and 10200 fall in the same area bucket, so the cached grouping is returned and "b" is
    // not seen.
    EXPECT_EQ(grouped_children(src, st, 0, 10200.0f), first);
    EXPECT_EQ(small_files(src, st, 0, 10000.0f).size(), 0u);
    // ...but another bucket groups anew.
    EXPECT_EQ(grouped_children(src, st, 0, 20000.0f).entries.size(), 2u);
    st.clear_caches();
    // After clear_caches the same bucket is computed afresh and "b" appears.
    EXPECT_EQ(grouped_children(src, st, 0, 10000.0f).entries.size(), 2u);
}

}  // namespace
}  // namespace vellora
