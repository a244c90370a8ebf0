/*
 * Tests compare_trees, which pairs each node of a current tree with a node of a baseline tree, and
 * the queries built on that pairing: node_change and node_change_kind for one node, deleted_under,
 * baseline_matched and baseline_of, and build_change_list, which ranks the largest changes below a
 * folder. Each case builds both trees with ChangeTree and optionally passes them through as_saved.
 * The saved form matches names by their repaired text, not their bytes. The verdicts helper turns
 * a comparison into a sorted list of "path kind" strings covering both trees, so a whole case can
 * be checked with one comparison.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "compare/compare.h"
#include "compare_test_tree.h"

namespace vellora {
namespace {

using test::as_saved;
using test::ChangeTree;

// Every node of both trees as "path kind", sorted: the current tree's nodes
// with their kind, and the baseline's unmatched nodes as deleted ("/" is the
// root). Along the way, checks that `deleted_under` lists exactly the
// deleted baseline entries whose folder still exists.
std::vector<std::string> verdicts(const TreeComparison& cmp, const ScanTree& cur,
                                  const ScanTree& base, SizeMode mode) {
    std::vector<std::string> out;
    std::set<NodeIndex> listed_deleted, expected_deleted;
    // A generic lambda receives itself as self so that it can recurse. Paths use lossy_utf8, so
    // invalid bytes show as U+FFFD.
    const auto walk = [&](auto&& self, const ScanTree& t, bool is_current, NodeIndex n,
                          const std::string& path) -> void {
        // Skips indices the tree does not hold and nodes without a name, such as those removed
        // from the current tree.
        if (!t.contains(n) || !t[n].has_name()) return;
        const std::string shown = path.empty() ? "/" : path;
        if (is_current) {
            out.push_back(shown + " " + change_kind_name(node_change_kind(cmp, cur, base, n, mode)));
            for (const NodeIndex d : cmp.deleted_under(n)) listed_deleted.insert(d);
        } else if (!cmp.baseline_matched(n)) {
            out.push_back(shown + " deleted");
            const auto parent = t[n].parent();
            if (parent && cmp.baseline_matched(*parent)) expected_deleted.insert(n);
        }
        for (const NodeIndex c : t[n].children())
            self(self, t, is_current, c,
                 (path.empty() ? "" : path + "/") + lossy_utf8(t[c].name()));
    };
    if (!cur.empty()) walk(walk, cur, true, static_cast<NodeIndex>(cur.root), "");
    if (!base.empty()) walk(walk, base, false, static_cast<NodeIndex>(base.root), "");
    EXPECT_EQ(listed_deleted, expected_deleted);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(CompareTrees, EveryNodeIsNewDeletedGrownShrunkOrUnchangedByItsPath) {
    struct Case {
        const char* what;
        std::function<void(ChangeTree& base, ChangeTree& cur)> build;
        std::vector<std::string> expected;
        bool saved_baseline = false;
        bool saved_current = false;
    };
    const Case cases[] = {
        {"a renamed entry is a deletion plus an addition",
         [](ChangeTree& b, ChangeTree& c) {
             b.file(b.dir(0, "docs"), "old.txt", 10);
             c.file(c.dir(0, "docs"), "new.txt", 10);
         },
         {"/ unchanged", "docs unchanged", "docs/new.txt new", "docs/old.txt deleted"}},
        {"sizes up, down and equal",
         [](ChangeTree& b, ChangeTree& c) {
             // Names match regardless of order. The root goes from 10 + 20 + 5 = 35 to 15 + 2 + 5
             // = 22, so it shrank.
             b.file(0, "a", 10), b.file(0, "b", 20), b.file(0, "c", 5);
             c.file(0, "c", 5), c.file(0, "b", 2), c.file(0, "a", 15);
         },
         {"/ shrunk", "a grown", "b shrunk", "c unchanged"}},
        {"a file replaced by a folder of the same name, and the reverse",
         [](ChangeTree& b, ChangeTree& c) {
             // A file and a folder with the same name do not match, so each side appears as
             // deleted and as new. The root goes from 5 + 3 = 8 to 7 + 3 = 10.
             b.file(0, "x", 5);
             b.file(b.dir(0, "y"), "z", 3);
             c.file(c.dir(0, "x"), "inner", 7);
             c.file(0, "y", 3);
         },
         {"/ grown", "x deleted", "x new", "x/inner new", "y deleted", "y new",
          "y/z deleted"}},
        {"a folder that could not be read now",
         [](ChangeTree& b, ChangeTree& c) {
             b.file(b.dir(0, "locked"), "f", 100);
             b.file(0, "other", 1);
             // The folder that cannot be read now counts as 0 bytes, so it shrank from 100, and
             // its old file is deleted.
             c.failed_dir(0, "locked");
             c.file(0, "other", 1);
         },
         {"/ shrunk", "locked shrunk", "locked/f deleted", "other unchanged"}},
        {"a folder that could not be read before",
         [](ChangeTree& b, ChangeTree& c) {
             b.failed_dir(0, "locked");
             c.file(c.dir(0, "locked"), "f", 100);
         },
         {"/ grown", "locked grown", "locked/f new"}},
        {"skipped folders",
         [](ChangeTree& b, ChangeTree& c) {
             // net is skipped in both scans and counts as unchanged. mnt was skipped before and
             // now holds 50 bytes.
             b.skipped_dir(0, "mnt");
             b.skipped_dir(0, "net");
             c.file(c.dir(0, "mnt"), "big", 50);
             c.skipped_dir(0, "net");
         },
         {"/ grown", "mnt grown", "mnt/big new", "net unchanged"}},
        {"the roots match whatever their names",
         [](ChangeTree& b, ChangeTree& c) {
             b.tree.set_name(0, "home");
             c.tree.set_name(0, "backup");
             b.file(b.dir(0, "d"), "f", 4);
             c.file(c.dir(0, "d"), "f", 4);
         },
         {"/ unchanged", "d unchanged", "d/f unchanged"}},
        {"names that are not UTF-8 match by their bytes, not their repaired text",
         [](ChangeTree& b, ChangeTree& c) {
             // b\xFE and b\xFD repair to the same text but differ in their bytes, so they do not
             // match.
             b.file(0, "a\xFF", 10), b.file(0, "b\xFE", 4);
             c.file(0, "b\xFD", 4), c.file(0, "a\xFF", 10);
         },
         {"/ unchanged", "a\uFFFD unchanged", "b\uFFFD deleted", "b\uFFFD new"}},
        {"a saved baseline does not know the bytes: a unique repaired text matches",
         [](ChangeTree& b, ChangeTree& c) {
             b.file(0, "a\xFF", 10), b.file(0, "b\xFE", 1), b.file(0, "b\xFD", 2);
             c.file(0, "a\xFF", 12), c.file(0, "b\xFE", 1), c.file(0, "b\xFD", 2);
         },
         // Two baseline names repair to "b\uFFFD": neither can be told apart.
         {"/ grown", "a\uFFFD grown", "b\uFFFD deleted", "b\uFFFD deleted", "b\uFFFD new",
          "b\uFFFD new"},
         true},
        {"two saved scans match by text when it is unique",
         [](ChangeTree& b, ChangeTree& c) {
             b.file(0, "a\xFF", 10);
             c.file(0, "a\xFF", 10), c.file(0, "fine", 1);
         },
         {"/ grown", "a\uFFFD unchanged", "fine new"},
         true,
         true},
        {"an import may list a name twice: each entry finds its own kind, in stored order",
         [](ChangeTree& b, ChangeTree& c) {
             // Entries with the same name and kind pair up in the order they are stored. The first
             // file pairs with the first file (1 to 4, grown) and the second with the second (3 to
             // 3). The root goes from 6 to 9.
             b.file(0, "dup", 1), b.file(b.dir(0, "dup"), "in", 2), b.file(0, "dup", 3);
             c.file(c.dir(0, "dup"), "in", 2), c.file(0, "dup", 4), c.file(0, "dup", 3);
         },
         {"/ grown", "dup unchanged", "dup/in unchanged", "dup grown", "dup unchanged"}},
        {"a known name whose text another known name shares stays apart from an unknown one",
         [](ChangeTree& b, ChangeTree& c) {
             // The current names keep their bytes but share one repaired text, so the saved
             // baseline name cannot be paired with either. The root goes from 3 to 6.
             b.file(0, "x\xFF", 3);
             c.file(0, "x\xFE", 3), c.file(0, "x\xFD", 3);
         },
         {"/ grown", "x\uFFFD deleted", "x\uFFFD new", "x\uFFFD new"},
         true},
    };
    for (const Case& c : cases) {
        ChangeTree base, cur;
        c.build(base, cur);
        // Saved form applies only where the case asks for it. Otherwise the built tree is moved in
        // as it is.
        const ScanTree b = c.saved_baseline ? as_saved(base.tree) : std::move(base.tree);
        const ScanTree n = c.saved_current ? as_saved(cur.tree) : std::move(cur.tree);
        // The current tree comes first, then the baseline.
        const TreeComparison cmp = compare_trees(n, b);
        EXPECT_EQ(verdicts(cmp, n, b, SizeMode::FileSize), sorted(c.expected)) << c.what;
    }
}

TEST(CompareTrees, AFolderLargerThanOneTableIsMatchedInPasses) {
    // 6,000 entries in a tree this small take more than one pass.
    ChangeTree base, cur;
    std::vector<int> order;
    // Every 60th index, 100 in all, is dropped. Every index with i % 30 == 15, 200 in all, shrinks
    // to 90, and none of these is a multiple of 60. The root goes from 600000 to 588000 + 50 =
    // 588050, which is why shrunk counts 201. The other 5700 stay unchanged.
    for (int i = 0; i < 6000; ++i) {
        base.file(0, "f" + std::to_string(i), 100);
        order.push_back(i);
    }
    std::reverse(order.begin(), order.end());  // listed in another order
    for (const int i : order) {
        if (i % 60 == 0) continue;                                  // 100 gone
        cur.file(0, "f" + std::to_string(i), i % 30 == 15 ? 90 : 100);  // 200 shrunk
    }
    for (int i = 0; i < 50; ++i) cur.file(0, "new" + std::to_string(i), 1);
    const TreeComparison cmp = compare_trees(cur.tree, base.tree);
    std::map<std::string, int> counts;
    for (const std::string& v : verdicts(cmp, cur.tree, base.tree, SizeMode::FileSize))
        ++counts[v.substr(v.find(' ') + 1)];
    EXPECT_EQ(counts, (std::map<std::string, int>{
                          {"deleted", 100}, {"new", 50}, {"shrunk", 201}, {"unchanged", 5700}}));
    // The root is matched and every deleted file sits directly below it, so all 100 are listed
    // there.
    EXPECT_EQ(cmp.deleted_under(0).size(), 100u);
}

TEST(CompareTrees, EmptyTreesMatchNothing) {
    ChangeTree full;
    full.file(full.dir(0, "d"), "f", 9);
    const ScanTree empty;
    for (const SizeMode mode : {SizeMode::FileSize, SizeMode::DiskSize}) {
        // Nothing now: no node is current, so nothing is listed as deleted below one.
        const TreeComparison gone = compare_trees(empty, full.tree);
        EXPECT_EQ(verdicts(gone, empty, full.tree, mode),
                  sorted({"/ deleted", "d deleted", "d/f deleted"}));
        // With nothing current, the root's change is 0 and there are no rows to list.
        EXPECT_EQ(node_change(gone, empty, full.tree, 0, mode), 0);
        EXPECT_TRUE(build_change_list(gone, empty, full.tree, 0, mode, 10).empty());

        const TreeComparison fresh = compare_trees(full.tree, empty);
        EXPECT_EQ(verdicts(fresh, full.tree, empty, mode), sorted({"/ new", "d new", "d/f new"}));
        EXPECT_EQ(node_change(fresh, full.tree, empty, 0, mode), 9);
        // The starting folder is not a row. d and d/f tie at 9 and keep the order of the walk.
        const auto rows = build_change_list(fresh, full.tree, empty, 0, mode, 10);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].relative_path, "d");
        EXPECT_EQ(rows[1].relative_path, "d/f");
        EXPECT_EQ(rows[1].kind, ChangeKind::New);

        const TreeComparison none = compare_trees(empty, empty);
        EXPECT_TRUE(verdicts(none, empty, empty, mode).empty());
        // An empty comparison has no baseline node even for the root.
        EXPECT_EQ(none.baseline_of(0), NO_NODE);
        EXPECT_TRUE(none.deleted_under(0).empty());
    }
}

TEST(CompareTrees, AFoldersChangeIsTheDifferenceOfItsTotalsInEitherSizeMode) {
    ChangeTree base, cur;
    const uint64_t bd = base.dir(0, "d");
    // The fourth argument is the size on disk. sparse has 100 bytes but none on disk, so its file
    // size and its disk size change differently.
    base.file(bd, "longer", 100, 4096);
    base.file(bd, "sparse", 100, 0);
    base.file(bd, "gone", 10, 4096);
    const uint64_t cd = cur.dir(0, "d");
    const uint64_t longer = cur.file(cd, "longer", 200, 4096);
    const uint64_t sparse = cur.file(cd, "sparse", 100, 4096);
    const uint64_t added = cur.file(cd, "added", 7, 4096);
    const TreeComparison cmp = compare_trees(cur.tree, base.tree);
    struct Expect {
        uint64_t node;
        SizeMode mode;
        int64_t change;
        ChangeKind kind;
    };
    const Expect cases[] = {
        {longer, SizeMode::FileSize, 100, ChangeKind::Grown},
        {longer, SizeMode::DiskSize, 0, ChangeKind::Unchanged},
        {sparse, SizeMode::FileSize, 0, ChangeKind::Unchanged},
        {sparse, SizeMode::DiskSize, 4096, ChangeKind::Grown},
        {added, SizeMode::FileSize, 7, ChangeKind::New},
        {added, SizeMode::DiskSize, 4096, ChangeKind::New},
        // 307 − 210 and 12288 − 8192: a deleted file counts in the totals.
        {cd, SizeMode::FileSize, 97, ChangeKind::Grown},
        {cd, SizeMode::DiskSize, 4096, ChangeKind::Grown},
        {0, SizeMode::FileSize, 97, ChangeKind::Grown},
        {999, SizeMode::FileSize, 0, ChangeKind::New},  // outside the arena
    };
    for (const Expect& e : cases) {
        EXPECT_EQ(node_change(cmp, cur.tree, base.tree, e.node, e.mode), e.change) << e.node;
        EXPECT_EQ(node_change_kind(cmp, cur.tree, base.tree, e.node, e.mode), e.kind) << e.node;
    }
    // Differences are clamped to the int64 range on both sides. The negative limit is -INT64_MAX,
    // not INT64_MIN.
    EXPECT_EQ(size_difference(UINT64_MAX, 0), INT64_MAX);
    EXPECT_EQ(size_difference(0, UINT64_MAX), -INT64_MAX);
    EXPECT_EQ(size_difference(3, 5), -2);
}

TEST(CompareTrees, NodesRemovedFromTheCurrentTreeAreDeleted) {
    ChangeTree base, cur;
    // Both trees get the same nodes in the same order: 1 is d, 2 keep, 3 trashed, 4 sub and 5
    // deep. That is why the indices removed below are 3 and 4.
    for (ChangeTree* t : {&base, &cur}) {
        const uint64_t d = t->dir(0, "d");
        t->file(d, "keep", 5);
        t->file(d, "trashed", 20);
        t->file(t->dir(d, "sub"), "deep", 30);
    }
    cur.tree.remove_node(3);  // d/trashed
    cur.tree.remove_node(4);  // d/sub with d/sub/deep
    const TreeComparison cmp = compare_trees(cur.tree, base.tree);
    EXPECT_EQ(verdicts(cmp, cur.tree, base.tree, SizeMode::FileSize),
              sorted({"/ shrunk", "d shrunk", "d/keep unchanged", "d/sub deleted",
                      "d/sub/deep deleted", "d/trashed deleted"}));
    // d goes from 5 + 20 + 30 = 55 bytes to the 5 bytes of keep.
    EXPECT_EQ(node_change(cmp, cur.tree, base.tree, 1, SizeMode::FileSize), -50);
}

// Formats each row as its path, kind, earlier size and present size.
std::vector<std::string> row_texts(const std::vector<ChangeRow>& rows) {
    std::vector<std::string> out;
    for (const ChangeRow& r : rows)
        out.push_back(r.relative_path + " " + change_kind_name(r.kind) + " " +
                      std::to_string(r.size_then) + " " + std::to_string(r.size_now));
    return out;
}

TEST(ChangeList, LargestChangesBelowAFolderWithDeletedSubtreesInWalkOrderOnTies) {
    ChangeTree base, cur;
    const uint64_t bdocs = base.dir(0, "docs");
    base.file(bdocs, "a.txt", 100, 4096);
    base.file(bdocs, "b.txt", 50);
    base.file(bdocs, "same.txt", 7);
    const uint64_t old = base.dir(0, "old");
    base.file(old, "x.bin", 30);
    base.file(base.dir(old, "sub"), "deep.bin", 20);
    base.file(0, "tie1", 5);

    const uint64_t docs = cur.dir(0, "docs");
    const uint64_t a = cur.file(docs, "a.txt", 160, 4096);
    cur.file(docs, "b.txt", 50);
    cur.file(docs, "same.txt", 7);
    cur.file(docs, "c.txt", 40);
    const uint64_t added = cur.dir(0, "new");
    cur.file(added, "z", 45);
    cur.file(0, "tie1", 10);
    cur.file(0, "tie2", 5);
    cur.file(0, "r\xE9sum\xE9.txt", 1);
    const TreeComparison cmp = compare_trees(cur.tree, base.tree);

    // Rows are ranked by absolute change. docs gains 100 (157 to 257), a.txt 60, old loses 50, new
    // and new/z gain 45, c.txt 40, x.bin loses 30, sub and deep lose 20, tie1 and tie2 change by
    // 5, and the résumé file by 1. The unchanged b.txt and same.txt are left out. Equal changes
    // keep walk order.
    const auto rows = build_change_list(cmp, cur.tree, base.tree, 0, SizeMode::FileSize, 100);
    const std::vector<std::string> expected = {
        "docs grown 157 257",
        "docs/a.txt grown 100 160",
        "old deleted 50 0",
        "new new 0 45",
        "new/z new 0 45",
        "docs/c.txt new 0 40",
        "old/x.bin deleted 30 0",
        "old/sub deleted 20 0",
        "old/sub/deep.bin deleted 20 0",
        "tie1 grown 5 10",
        "tie2 new 0 5",
        "r\uFFFDsum\uFFFD.txt new 0 1",
    };
    EXPECT_EQ(row_texts(rows), expected);
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(rows[1], (ChangeRow{"a.txt", a, ChangeKind::Grown, false, 100, 160, "docs/a.txt"}));
    // Deleted rows carry the index of their node in the baseline tree.
    EXPECT_EQ(rows[2].node, old);  // a baseline node
    EXPECT_TRUE(rows[2].is_dir);
    EXPECT_EQ(rows[2].change(), -50);

    // The limit cuts the same ranking; a tie at the cut keeps the earlier one.
    for (const size_t limit : {size_t{0}, size_t{3}, size_t{4}}) {
        const auto cut = build_change_list(cmp, cur.tree, base.tree, 0, SizeMode::FileSize, limit);
        EXPECT_EQ(row_texts(cut),
                  std::vector<std::string>(expected.begin(), expected.begin() + limit));
    }
    // Below one folder only, paths still from the root.
    EXPECT_EQ(row_texts(build_change_list(cmp, cur.tree, base.tree, docs, SizeMode::FileSize, 9)),
              (std::vector<std::string>{"docs/a.txt grown 100 160", "docs/c.txt new 0 40"}));
    EXPECT_EQ(row_texts(build_change_list(cmp, cur.tree, base.tree, added, SizeMode::FileSize, 9)),
              std::vector<std::string>{"new/z new 0 45"});
    // A file has nothing below it, and an index outside the tree gives no rows.
    EXPECT_TRUE(build_change_list(cmp, cur.tree, base.tree, a, SizeMode::FileSize, 9).empty());
    EXPECT_TRUE(build_change_list(cmp, cur.tree, base.tree, 999, SizeMode::FileSize, 9).empty());
    // In sizes on disk a.txt did not change, and the folder only gained c.txt.
    const auto disk = build_change_list(cmp, cur.tree, base.tree, docs, SizeMode::DiskSize, 9);
    EXPECT_EQ(row_texts(disk), std::vector<std::string>{"docs/c.txt new 0 40"});
    // In disk sizes docs gains only 40, so old (50) and new (45) take the two places.
    EXPECT_EQ(row_texts(build_change_list(cmp, cur.tree, base.tree, 0, SizeMode::DiskSize, 2)),
              (std::vector<std::string>{"old deleted 50 0", "new new 0 45"}));
}

}  // namespace
}  // namespace vellora
