/*
 * Checks how a LayoutState reacts to calls of relayout_current, needs_relayout, invalidate_layout,
 * force_relayout, reset_layout and nested_layout. Most tests build a root of seven files, lay it
 * out once, then call again with another rectangle, other sizes or another time, and compare the
 * result with what a from-scratch squarify would give. That comparison shows whether the recorded
 * arrangement of rows was replayed or replaced. The tests also check the bookkeeping each call
 * leaves behind: last rectangle and time, dirty flag, caches, move transitions and grow starting
 * points.
 */
#include <gtest/gtest.h>

#include "layout/layout_grouping.h"
#include "layout/layout_squarify.h"
#include "layout/layout_state.h"
#include "layout/layout_test_tree.h"

namespace vellora {
namespace {

using test::LayoutTree;
using test::MiB;
using test::rect_wh;

// Edges are compared within 1e-3 because the expected values come from float fractions such as
// 200·7/12.
void expect_rect(const Rect& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.min_x, x0, 1e-3);
    EXPECT_NEAR(r.min_y, y0, 1e-3);
    EXPECT_NEAR(r.max_x, x1, 1e-3);
    EXPECT_NEAR(r.max_y, y1, 1e-3);
}

// Linear search by node id; a null result means the node got no rectangle, which the tests use to
// see that a child was dropped.
const LayoutItem* find_item(const Layout& layout, uint64_t node) {
    for (const auto& item : layout) {
        if (item.node == node) return &item;
    }
    return nullptr;
}

// The root holds files of 6, 6, 4, 3, 2, 2 and 1 MiB (never grouped). At
// 300×200 their rows are [6 6] [4 3] [2] [2] [1]; a fresh layout at 250×200
// would cut [4] and [3 2] instead, so the two are told apart.
class TreemapRelayout : public ::testing::Test {
  protected:
    // Files go in largest first; each name comes from the current count (f0 to f6), and nodes
    // keeps their ids in that order, which is the order the tests expect in node_set.
    TreemapRelayout() {
        for (const uint64_t mib : {6, 6, 4, 3, 2, 2, 1}) {
            nodes.push_back(t.file(0, "f" + std::to_string(nodes.size()), mib * MiB));
        }
    }
    // Groups the root's children for the rectangle's area, then squarifies with a minimum side of
    // 4, with no recorded arrangement involved; a result equal to this means a fresh layout, a
    // different one means a replay.
    Layout fresh(const Rect& r) const {
        const auto g = compute_grouped_children(t.source(), 0, r.width() * r.height());
        return squarify(g.entries, r, 4.0f);
    }

    LayoutTree t;
    std::vector<uint64_t> nodes;
    // Default-constructed for each test, so the first relayout_current has no arrangement or last
    // rectangle to reuse.
    LayoutState st;
};

TEST_F(TreemapRelayout, FirstLayoutRecordsArrangementAndClearsDirty) {
    st.layout_dirty = true;
    // A stale nested-layout entry, to show that the first layout clears that cache.
    st.nested_layout_cache[5] = {};
    relayout_current(t.source(), st, rect_wh(300, 200), 1.0);
    EXPECT_EQ(st.layout, fresh(rect_wh(300, 200)));
    ASSERT_TRUE(st.arrangement.has_value());
    // Five rows, matching [6 6] [4 3] [2] [2] [1].
    EXPECT_EQ(st.arrangement->rows.size(), 5u);
    EXPECT_EQ(st.arrangement->node_set, nodes);
    // Aspect is width over height, 300/200 = 1.5, and area is 300·200 = 60000.
    EXPECT_FLOAT_EQ(st.arrangement->aspect, 1.5f);
    EXPECT_FLOAT_EQ(st.arrangement->area, 60000.0f);
    EXPECT_EQ(st.last_layout_rect, rect_wh(300, 200));
    EXPECT_EQ(st.last_layout_at, 1.0);
    EXPECT_FALSE(st.layout_dirty);
    EXPECT_TRUE(st.nested_layout_cache.empty());
    EXPECT_TRUE(st.move_transitions.empty());  // nothing to move from
}

// 250/200 = 1.25 is 17 % below the recorded 1.5, inside the 30 % limit, so the recorded rows are
// laid out again in the new rectangle.
TEST_F(TreemapRelayout, ResizeWithinThirtyPercentReplaysTheRows) {
    relayout_current(t.source(), st, rect_wh(300, 200), 0.0);
    const auto before = st.arrangement->rows;
    relayout_current(t.source(), st, rect_wh(250, 200), 1.0);  // aspect −17 %

    EXPECT_EQ(st.arrangement->rows, before);
    EXPECT_FLOAT_EQ(st.arrangement->aspect, 1.5f);  // left as recorded
    EXPECT_NE(st.layout, fresh(rect_wh(250, 200)));
    ASSERT_EQ(st.layout.size(), 7u);
    // [6 6] takes 12 of the 24 MiB, so 125 of the 250 width; [4 3] holds 7 of the remaining 12 MiB
    // and so 200·7/12 of the height, split 4:3 across 125. The last three share the strip below
    // 2:2:1, which gives widths 50, 50 and 25.
    const float y = 200 * 7.0f / 12;
    expect_rect(st.layout[0].rect, 0, 0, 125, 100);
    expect_rect(st.layout[1].rect, 0, 100, 125, 200);
    expect_rect(st.layout[2].rect, 125, 0, 125 + 125 * 4.0f / 7, y);
    expect_rect(st.layout[3].rect, 125 + 125 * 4.0f / 7, 0, 250, y);
    expect_rect(st.layout[4].rect, 125, y, 175, 200);
    expect_rect(st.layout[5].rect, 175, y, 225, 200);
    expect_rect(st.layout[6].rect, 225, y, 250, 200);
}

// Same children, new sizes: the last file takes 2 MiB on disk but 1 MiB of
// content, so switching the measure keeps the rows and rescales them.
TEST(TreemapReplay, FollowsChangedSizes) {
    LayoutTree t;
    std::vector<uint64_t> nodes;
    for (const uint64_t mib : {6, 6, 4, 3, 2, 2, 1}) {
        nodes.push_back(t.file(0, "f", mib * MiB, mib == 1 ? 2 * MiB : mib * MiB));
    }
    LayoutState st;
    // The first pass records the rows under apparent sizes (1 MiB for the last file); the second
    // replays them under disk sizes (2 MiB), with a total of 25 MiB instead of 24.
    relayout_current(t.source(SizeMode::FileSize), st, rect_wh(300, 200), 0.0);
    relayout_current(t.source(SizeMode::DiskSize), st, rect_wh(250, 200), 1.0);
    ASSERT_EQ(st.layout.size(), 7u);
    // [6 6] takes 12/25 of the width; [2], [2], [2] split the remaining 130.
    expect_rect(st.layout[0].rect, 0, 0, 120, 100);
    // [4 3] holds 7 of the 13 MiB left after [6 6], so its height is 200·7/13.
    const float y = 200 * 7.0f / 13;
    expect_rect(st.layout[4].rect, 120, y, 120 + 130.0f / 3, 200);
    expect_rect(st.layout[6].rect, 250 - 130.0f / 3, y, 250, 200);
    EXPECT_EQ(st.layout[6].node, nodes[6]);
    // The item reports the size of the mode used for this pass.
    EXPECT_EQ(st.layout[6].size, 2.0 * MiB);
}

TEST_F(TreemapRelayout, LargerAspectChangeLaysOutAfresh) {
    relayout_current(t.source(), st, rect_wh(300, 200), 0.0);
    // 400/200 = 2 is 33 % above 1.5, beyond the 30 % limit, so the layout is built afresh and the
    // arrangement is replaced.
    relayout_current(t.source(), st, rect_wh(400, 200), 1.0);  // aspect +33 %
    EXPECT_EQ(st.layout, fresh(rect_wh(400, 200)));
    EXPECT_FLOAT_EQ(st.arrangement->aspect, 2.0f);
    EXPECT_EQ(st.arrangement->rows.front().nodes, (std::vector<uint64_t>{nodes[0], nodes[1]}));
    // At 300×200 the [4 3] row is recorded with vertical false; the wider rectangle gives a
    // different row shape.
    EXPECT_TRUE(st.arrangement->rows[1].vertical);
}

TEST_F(TreemapRelayout, NewChildLaysOutAfresh) {
    relayout_current(t.source(), st, rect_wh(300, 200), 0.0);
    // A child not in the recorded node_set means the rows cannot be replayed, even at an aspect
    // change inside the limit.
    t.file(0, "new", 2 * MiB);
    relayout_current(t.source(), st, rect_wh(250, 200), 1.0);
    EXPECT_EQ(st.layout, fresh(rect_wh(250, 200)));
    // The new arrangement records all eight children.
    EXPECT_EQ(st.arrangement->node_set.size(), 8u);
}

TEST_F(TreemapRelayout, ChildTooSmallToShowPreventsReuse) {
    const uint64_t speck = t.dir(0, "speck");  // folders are never grouped
    // 1000 bytes of about 25 MiB gets far below 4×4 px at 300×200, so the folder gets no
    // rectangle.
    t.file(speck, "s", 1000);
    relayout_current(t.source(), st, rect_wh(300, 200), 0.0);
    EXPECT_EQ(find_item(st.layout, speck), nullptr);
    // node_set records only the children that got a place, so the speck is absent; because of
    // that, the current children no longer match it, and the resize below lays out afresh.
    EXPECT_EQ(st.arrangement->node_set, nodes);
    relayout_current(t.source(), st, rect_wh(250, 200), 1.0);
    EXPECT_EQ(st.layout, fresh(rect_wh(250, 200)));
}

TEST_F(TreemapRelayout, EmptyFolderGivesEmptyLayoutAndArrangement) {
    LayoutTree empty;
    // An empty folder still records an arrangement, one with no rows and no nodes.
    relayout_current(empty.source(), st, rect_wh(300, 200), 0.0);
    EXPECT_TRUE(st.layout.empty());
    ASSERT_TRUE(st.arrangement.has_value());
    EXPECT_TRUE(st.arrangement->rows.empty());
    EXPECT_TRUE(st.arrangement->node_set.empty());
    // A rectangle narrower than a pixel gives no rectangles, even with children present.
    relayout_current(t.source(), st, rect_wh(0.5f, 200), 1.0);
    EXPECT_TRUE(st.layout.empty());
}

TEST_F(TreemapRelayout, MovedRectanglesGetTransitions) {
    relayout_current(t.source(), st, rect_wh(300, 200), 0.0);
    const Layout before = st.layout;
    // A resize below one pixel starts no transitions.
    relayout_current(t.source(), st, rect_wh(300.5f, 200), 1.0);  // under a pixel
    EXPECT_TRUE(st.move_transitions.empty());
    relayout_current(t.source(), st, rect_wh(400, 200), 2.0);
    const auto& moves = st.move_transitions;
    EXPECT_EQ(moves.size(), 7u);  // every rectangle changed width or place
    const auto it = moves.find(nodes[0]);
    ASSERT_NE(it, moves.end());
    // Each transition starts at the time given to the relayout that caused it.
    EXPECT_EQ(it->second.started, 2.0);
    // The from rectangle is the one shown just before this pass, after the 300.5 pass; that can
    // differ from the first layout by up to half a pixel, hence the 0.6 tolerance.
    EXPECT_NEAR(it->second.from.max_x, before[0].rect.max_x, 0.6);
    EXPECT_EQ(it->second.to, find_item(st.layout, nodes[0])->rect);
}

// While scanning, relayout_current lays out afresh but keeps the recorded rows, starts no moves,
// and records each old rectangle as a starting point for growth.
TEST_F(TreemapRelayout, WhileScanningItemsGrowAndTheArrangementIsLeftAlone) {
    relayout_current(t.source(), st, rect_wh(300, 200), 0.0);
    const auto arrangement = st.arrangement->rows;
    const Layout before = st.layout;
    st.scanning = true;
    // Added after the first layout, so it has no old rectangle to grow from.
    const uint64_t late = t.file(0, "late", 5 * MiB);
    relayout_current(t.source(), st, rect_wh(250, 200), 3.0);

    EXPECT_EQ(st.layout, fresh(rect_wh(250, 200)));
    EXPECT_EQ(st.arrangement->rows, arrangement);
    EXPECT_TRUE(st.move_transitions.empty());
    EXPECT_EQ(st.grow_started_at, 3.0);
    // One entry for each of the seven rectangles laid out before the scan pass.
    EXPECT_EQ(st.grow_from.size(), 7u);
    EXPECT_EQ(st.grow_from.at(nodes[0]), before[0].rect);
    EXPECT_EQ(st.grow_from.count(late), 0u);
}

TEST(TreemapNeedsRelayout, Table) {
    const Rect r = rect_wh(300, 200);
    struct Case {
        const char* what;
        std::optional<Rect> last;
        bool dirty;
        bool scanning;
        double last_at;
        bool expected;
    };
    const double now = 10.0;
    // The rows show the rules: an edge moved by up to 1 px is ignored and 1.5 px is not; while
    // scanning, a dirty state waits until 0.5 s have passed since the last layout, a last time
    // later than now counts as not due, and a resize goes ahead at once.
    const Case cases[] = {
        {"never laid out", std::nullopt, false, false, now, true},
        {"clean, same rect", r, false, false, now, false},
        {"clean, moved a pixel", Rect{1, -1, 301, 199}, false, false, now, false},
        {"clean, moved more", Rect{0, 0, 301.5f, 200}, false, false, now, true},
        {"dirty", r, true, false, now, true},
        {"dirty while scanning, recent", r, true, true, now - 0.4, false},
        {"dirty while scanning, 500 ms ago", r, true, true, now - 0.5, true},
        {"dirty while scanning, clock went back", r, true, true, now + 5, false},
        {"scanning, resized", Rect{0, 0, 320, 200}, true, true, now - 0.1, true},
    };
    for (const auto& c : cases) {
        // A fresh state per case, so no case sees another's fields.
        LayoutState st;
        st.last_layout_rect = c.last;
        st.layout_dirty = c.dirty;
        st.scanning = c.scanning;
        st.last_layout_at = c.last_at;
        EXPECT_EQ(needs_relayout(st, r, now), c.expected) << c.what;
    }
}

TEST_F(TreemapRelayout, InvalidateDropsCachesAndArrangement) {
    relayout_current(t.source(), st, rect_wh(300, 200), 0.0);
    // These two calls fill the nested-layout, grouped and small-file caches, so invalidate_layout
    // has something to drop.
    nested_layout(t.source(), st, 0, rect_wh(100, 100));
    small_files(t.source(), st, 0, 100.0f);
    ASSERT_FALSE(st.grouped_cache.empty());
    invalidate_layout(st, 5.0);
    EXPECT_TRUE(st.layout_dirty);
    EXPECT_FALSE(st.last_layout_rect.has_value());
    EXPECT_FALSE(st.arrangement.has_value());
    EXPECT_TRUE(st.grouped_cache.empty());
    EXPECT_TRUE(st.small_files_cache.empty());
    EXPECT_TRUE(st.nested_layout_cache.empty());
    // The last layout time is set 0.2 s before the time given to invalidate_layout.
    EXPECT_DOUBLE_EQ(st.last_layout_at, 4.8);
    // Dirty with no last rectangle, so the next frame lays out.
    EXPECT_TRUE(needs_relayout(st, rect_wh(300, 200), 5.0));
}

// A change of the size mode leaves the rectangle as it was; invalidate_layout
// is what makes the next frame lay out again, with the new sizes.
TEST(TreemapInvalidate, SizeModeChangeRegroups) {
    LayoutTree t;
    // 8 MiB of apparent size but only 4096 bytes on disk, so it is the larger one only when file
    // sizes are used.
    const uint64_t sparse = t.file(0, "sparse", 8 * MiB, 4096);
    const uint64_t dense = t.file(0, "dense", 2 * MiB);
    LayoutState st;
    relayout_current(t.source(SizeMode::DiskSize), st, rect_wh(100, 100), 0.0);
    EXPECT_EQ(st.layout.front().node, dense);
    // Same rectangle and not dirty, so no relayout is due; a change of size mode alone would go
    // unseen.
    EXPECT_FALSE(needs_relayout(st, rect_wh(100, 100), 1.0));
    invalidate_layout(st, 1.0);
    ASSERT_TRUE(needs_relayout(st, rect_wh(100, 100), 1.0));
    relayout_current(t.source(SizeMode::FileSize), st, rect_wh(100, 100), 1.0);
    EXPECT_EQ(st.layout.front().node, sparse);
}

TEST(TreemapForceRelayout, NavigationEventsForceARelayoutButKeepCaches) {
    LayoutState st;
    st.last_layout_rect = rect_wh(10, 10);
    st.grouped_cache[{1, 1}] = {};
    // Marks the layout dirty and forgets the last rectangle, but leaves the grouped cache alone.
    force_relayout(st);
    EXPECT_TRUE(st.layout_dirty);
    EXPECT_FALSE(st.last_layout_rect.has_value());
    EXPECT_EQ(st.grouped_cache.size(), 1u);
}

TEST(TreemapResetLayout, NewTreeStartsFromTheRoot) {
    LayoutState st;
    st.current = 7;
    st.layout = {{rect_wh(1, 1), 3, 1.0}};
    st.expanded_folders = {3};
    st.expanded_groups = {7};
    st.arrangement = TreemapArrangement{};
    st.last_layout_rect = rect_wh(1, 1);
    st.nested_layout_cache[3] = {};
    // Clears the navigation, expansion and layout state, sets current back to node 0, and records
    // the time given as the last layout time.
    reset_layout(st, 9.0);
    EXPECT_EQ(st.current, 0u);
    EXPECT_TRUE(st.layout.empty());
    EXPECT_TRUE(st.expanded_folders.empty());
    EXPECT_TRUE(st.expanded_groups.empty());
    EXPECT_FALSE(st.arrangement.has_value());
    EXPECT_FALSE(st.last_layout_rect.has_value());
    EXPECT_TRUE(st.nested_layout_cache.empty());
    EXPECT_TRUE(st.layout_dirty);
    EXPECT_EQ(st.last_layout_at, 9.0);
}

TEST(TreemapNestedLayout, ReusedWhileTheRectangleMovesLessThanAPixel) {
    LayoutTree t;
    const uint64_t folder = t.dir(0, "folder");
    t.file(folder, "a", 3 * MiB);
    t.file(folder, "b", MiB);
    LayoutState st;
    const auto src = t.source();
    // Folder children laid out in a rectangle offset to (10, 10): 3 MiB and 1 MiB in 100×50.
    const Layout first = nested_layout(src, st, folder, Rect{10, 10, 110, 60});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].rect.min_x, 10.0f);

    // A fresh layout would start at 10.9: the cached one still starts at 10.
    EXPECT_EQ(nested_layout(src, st, folder, Rect{10.9f, 10, 110, 60.5f}), first);
    // A one-pixel move lays out again and stores the new rectangle in the cache.
    const Layout moved = nested_layout(src, st, folder, Rect{11, 10, 111, 60});
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].rect.min_x, 11.0f);
    EXPECT_EQ(st.nested_layout_cache.at(folder).rect, (Rect{11, 10, 111, 60}));
    // An inverted rectangle gives no rectangles.
    EXPECT_TRUE(nested_layout(src, st, folder, Rect{0, 0, -5, 50}).empty());
}

}  // namespace
}  // namespace vellora
