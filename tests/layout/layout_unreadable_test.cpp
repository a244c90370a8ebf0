// Entries that could not be read stay in sight: in the tree's list of them,
// in the treemap, the sunburst and the lists, each with a place of its own
// though its size is zero.
#include <gtest/gtest.h>

#include <algorithm>

#include "filters/filters.h"
#include "layout/layout_grouping.h"
#include "layout/layout_test_tree.h"
#include "lists/build_list.h"
#include "sunburst_layout/sunburst_arcs.h"

namespace vellora {
namespace {

// A root with a large file, a small one, a folder that could not be listed,
// a file that could not be examined, and a folder read only in part.
struct UnreadableTree {
    test::LayoutTree t;
    uint64_t big = t.file(0, "big.bin", 100 * test::MiB);
    uint64_t small = t.file(0, "small.txt", 10);
    uint64_t locked = t.dir(0, "locked");
    uint64_t partial = t.dir(0, "partial");
    uint64_t inside = t.file(partial, "inside.txt", 5 * test::MiB);
    uint64_t vanished = 0;

    UnreadableTree() {
        t.tree.apply(ScanMessage::entry_failed(1, locked, locked, "locked", "Permission denied"));
        vanished = 100;
        t.tree.apply(ScanMessage::entry_failed(1, vanished, 0, "secret.key", "Permission denied"));
        t.tree.set_partial_error(partial, "Input/output error");
    }
};

TEST(UnreadableEntries, TheTreeListsWhatCouldNotBeReadWhileItIsThere) {
    UnreadableTree u;
    EXPECT_EQ(u.t.tree.unreadable_nodes(),
              (std::vector<NodeIndex>{static_cast<NodeIndex>(u.locked),
                                      static_cast<NodeIndex>(u.partial),
                                      static_cast<NodeIndex>(u.vanished)}));
    // Gone to the trash: no longer listed (nor is anything inside it).
    u.t.tree.remove_node(u.partial);
    u.t.tree.remove_node(u.vanished);
    EXPECT_EQ(u.t.tree.unreadable_nodes(),
              (std::vector<NodeIndex>{static_cast<NodeIndex>(u.locked)}));
}

// In the treemap a failed entry takes a hundredth of its folder at least, is
// never merged into the group of small files, and an include filter that
// nothing in it can be known to match does not hide a folder of them.
TEST(UnreadableEntries, TheTreemapGivesThemAPlaceOfTheirOwn) {
    UnreadableTree u;
    const uint64_t total = u.t.tree[0].disk_size();
    const uint64_t floor = total / 100;
    for (const bool filtered : {false, true}) {
        FileFilters f;
        if (filtered) {
            f.apply(FilterKind::Include, "*.key");
            f.prepare(u.t.tree, 1);
        }
        const LayoutSource src = u.t.source(SizeMode::DiskSize, filtered ? &f : nullptr);
        const auto shown = visible_children(src, 0);
        const auto find = [&](uint64_t node) {
            return std::find_if(shown.begin(), shown.end(),
                                [&](const SizedNode& e) { return e.node == node; });
        };
        ASSERT_NE(find(u.locked), shown.end()) << filtered;
        ASSERT_NE(find(u.vanished), shown.end()) << filtered;
        EXPECT_EQ(find(u.big) == shown.end(), filtered);
        if (!filtered) {
            EXPECT_EQ(find(u.locked)->size, floor);
            EXPECT_EQ(find(u.vanished)->size, floor);
        }
        // On a small area whose threshold would merge a file that size.
        const GroupedChildren g = compute_grouped_children(src, 0, 2000);
        for (const uint64_t node : {u.locked, u.vanished}) {
            EXPECT_TRUE(std::any_of(g.entries.begin(), g.entries.end(),
                                    [&](const SizedNode& e) { return e.node == node; }))
                << node << " filtered " << filtered;
        }
    }
}

TEST(UnreadableEntries, TheSunburstAndTheListsShowThem) {
    UnreadableTree u;
    const SunburstParams params;
    const SunburstGeometry g = sunburst_geometry(Rect{0, 0, 600, 600}, params);
    const auto arcs = sunburst_arcs(u.t.tree, SizeMode::DiskSize, params, 0, g);
    float covered = 0;
    for (const SunburstArc& arc : arcs) {
        if (arc.depth == 1) covered += arc.span();
    }
    EXPECT_NEAR(covered, kTwoPi, 1e-3);  // the others narrowed to make room
    for (const uint64_t node : {u.locked, u.vanished}) {
        const auto arc = std::find_if(arcs.begin(), arcs.end(),
                                      [&](const SunburstArc& a) { return a.node == node; });
        ASSERT_NE(arc, arcs.end()) << node;
        EXPECT_EQ(arc->size, 0u);
        EXPECT_GE(arc->span(), kTwoPi / 102 - 1e-4f);
    }

    const auto folders = build_list(u.t.tree, "/r", 0, ListKind::Folders, SizeMode::DiskSize);
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].node, u.partial);
    EXPECT_FALSE(folders[0].unreadable);  // read in part: its files still count
    EXPECT_EQ(folders[1].node, u.locked);
    EXPECT_TRUE(folders[1].unreadable);
    const auto files = build_list(u.t.tree, "/r", 0, ListKind::Files, SizeMode::DiskSize);
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back().node, u.vanished);
    EXPECT_TRUE(files.back().unreadable);
    // A file's name still meets the filters.
    FileFilters f;
    f.apply(FilterKind::Include, "*.txt");
    f.prepare(u.t.tree, 1);
    for (const ListRow& row :
         build_list(u.t.tree, "/r", 0, ListKind::Files, SizeMode::DiskSize, &f)) {
        EXPECT_NE(row.node, u.vanished);
    }
}

}  // namespace
}  // namespace vellora
