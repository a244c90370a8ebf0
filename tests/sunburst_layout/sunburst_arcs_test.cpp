// The sunburst's rings on small hand-made trees: spans, order, children left
// out, the depth limit, hit testing, colours and the legend's rows.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "layout/layout_test_tree.h"
#include "lists/build_list.h"
#include "sunburst_layout/legend_rows.h"
#include "sunburst_layout/sunburst_arcs.h"

namespace vellora {
namespace {

using test::LayoutTree;

constexpr float kPi = std::numbers::pi_v<float>;

// A geometry with the centre disc at radius 10 and five rings 20 wide up to
// radius 110.
SunburstGeometry rings() {
    SunburstGeometry g;
    g.outer_radius = 110;
    g.centre_radius = 10;
    g.ring_width = 20;
    return g;
}

std::vector<SunburstArc> arcs_of(const LayoutTree& t, uint64_t folder = 0,
                                 SizeMode mode = SizeMode::DiskSize) {
    return sunburst_arcs(t.tree, mode, SunburstParams{}, folder, rings());
}

TEST(SunburstArcs, SpansFollowSizesAndSubtreesFollowTheirFolder) {
    LayoutTree t;
    const uint64_t small = t.file(0, "small.txt", 20);
    const uint64_t docs = t.dir(0, "docs");
    const uint64_t d1 = t.file(docs, "d1.pdf", 20);
    const uint64_t d2 = t.file(docs, "d2.pdf", 30);
    const uint64_t big = t.file(0, "big.iso", 30);
    const auto arcs = arcs_of(t);
    // Largest first (docs 50, big 30, small 20), each folder followed by its
    // own children. Two levels share the room of five rings: 50 each.
    ASSERT_EQ(arcs.size(), 5u);
    const uint64_t order[] = {docs, d2, d1, big, small};
    const uint64_t depth[] = {1, 2, 2, 1, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(arcs[i].node, order[i]) << i;
        EXPECT_EQ(arcs[i].depth, depth[i]) << i;
        EXPECT_FLOAT_EQ(arcs[i].inner_radius, 10 + 50 * float(depth[i] - 1)) << i;
        EXPECT_FLOAT_EQ(arcs[i].outer_radius, 60 + 50 * float(depth[i] - 1)) << i;
    }
    EXPECT_EQ(arcs[0].parent, 0u);
    EXPECT_EQ(arcs[1].parent, docs);
    EXPECT_TRUE(arcs[0].is_dir);
    EXPECT_FALSE(arcs[3].is_dir);
    EXPECT_FLOAT_EQ(arcs[0].start_angle, 0);
    EXPECT_NEAR(arcs[0].end_angle, kPi, 1e-5);         // docs: half of the circle
    EXPECT_NEAR(arcs[1].end_angle, 0.6f * kPi, 1e-5);  // d2 inside docs' span
    EXPECT_NEAR(arcs[2].start_angle, arcs[1].end_angle, 1e-6);
    EXPECT_NEAR(arcs[2].end_angle, kPi, 1e-5);
    EXPECT_NEAR(arcs[3].start_angle, kPi, 1e-5);
    EXPECT_NEAR(arcs[4].end_angle, 2 * kPi, 1e-5);
    EXPECT_EQ(arcs[4].size, 20u);
}

TEST(SunburstArcs, LeavesOutTinyEmptyAndRemovedChildrenKeepingEqualOnesInOrder) {
    LayoutTree t;
    const uint64_t first = t.file(0, "first", 1000);
    t.file(0, "tiny", 1);  // 1/3001 of the circle: under 0.01 rad
    t.file(0, "empty", 0);
    const uint64_t gone = t.file(0, "gone", 500);
    const uint64_t second = t.file(0, "second", 1000);
    const uint64_t third = t.file(0, "third", 1000);
    t.tree.remove_node(gone);
    const auto arcs = arcs_of(t);
    ASSERT_EQ(arcs.size(), 3u);
    EXPECT_EQ(arcs[0].node, first);
    EXPECT_EQ(arcs[1].node, second);
    EXPECT_EQ(arcs[2].node, third);
    // The tiny file's share of the circle stays empty.
    EXPECT_LT(arcs[2].end_angle, 2 * kPi - 0.001f);
}

TEST(SunburstArcs, AFolderWhoseChildrenAreAllTinyShowsNoRings) {
    LayoutTree t;
    for (int i = 0; i < 1000; ++i) t.file(0, "f" + std::to_string(i), 10);
    EXPECT_TRUE(arcs_of(t).empty());
    // Nor does an empty folder, or rings too small to see.
    LayoutTree empty;
    EXPECT_TRUE(arcs_of(empty).empty());
    LayoutTree one;
    one.file(0, "a", 10);
    EXPECT_EQ(arcs_of(one).size(), 1u);
    const auto tiny = sunburst_geometry(Rect{0, 0, 40, 40}, SunburstParams{});
    EXPECT_TRUE(sunburst_arcs(one.tree, SizeMode::DiskSize, {}, 0, tiny).empty());
}

TEST(SunburstArcs, StopsAtTheFifthRing) {
    LayoutTree t;
    uint64_t parent = 0;
    for (int level = 1; level <= 7; ++level) {
        t.file(parent, "f" + std::to_string(level), 10);
        parent = t.dir(parent, "d" + std::to_string(level));
    }
    t.file(parent, "deepest", 10);
    uint64_t deepest = 0;
    for (const auto& arc : arcs_of(t)) deepest = std::max(deepest, arc.depth);
    EXPECT_EQ(deepest, 5u);
    // Two levels down, the rings reach two folders further.
    constexpr uint64_t kSecond = 4, kSixth = 12;
    ASSERT_EQ(t.tree[kSixth].name(), "d6");
    auto shows = [&](uint64_t folder, uint64_t node) {
        for (const auto& arc : arcs_of(t, folder)) {
            if (arc.node == node) return true;
        }
        return false;
    };
    EXPECT_FALSE(shows(0, kSixth));
    EXPECT_TRUE(shows(kSecond, kSixth));
}

TEST(SunburstArcs, TheLevelsShownReachTheOuterRadius) {
    // A folder of files alone: one ring from the centre disc to the edge.
    LayoutTree files;
    files.file(0, "a", 30);
    files.file(0, "b", 10);
    for (const SunburstArc& a : arcs_of(files)) {
        EXPECT_FLOAT_EQ(a.inner_radius, 10);
        EXPECT_FLOAT_EQ(a.outer_radius, 110);
    }
    // Three levels: three rings of a third each.
    LayoutTree deep;
    const uint64_t d1 = deep.dir(0, "d1");
    const uint64_t d2 = deep.dir(d1, "d2");
    deep.file(d2, "f", 10);
    float outermost = 0;
    for (const SunburstArc& a : arcs_of(deep)) {
        EXPECT_NEAR(a.outer_radius - a.inner_radius, 100.0f / 3, 1e-4);
        outermost = std::max(outermost, a.outer_radius);
    }
    EXPECT_FLOAT_EQ(outermost, 110);
}

TEST(SunburstArcs, MeasureInTheChosenSizeMode) {
    LayoutTree t;
    const uint64_t a = t.file(0, "a", 100, 10);
    const uint64_t b = t.file(0, "b", 10, 100);
    EXPECT_EQ(arcs_of(t, 0, SizeMode::DiskSize).front().node, b);
    EXPECT_EQ(arcs_of(t, 0, SizeMode::FileSize).front().node, a);
}

TEST(SunburstArcs, GeometryOfAnArea) {
    const auto g = sunburst_geometry(Rect{100, 50, 500, 250}, SunburstParams{});
    EXPECT_FLOAT_EQ(g.cx, 300);
    EXPECT_FLOAT_EQ(g.cy, 150);
    EXPECT_FLOAT_EQ(g.outer_radius, 95);
    EXPECT_FLOAT_EQ(g.centre_radius, 95 * 0.15f);
    EXPECT_FLOAT_EQ(g.ring_width, (95 - 95 * 0.15f) / 5);
}

TEST(SunburstArcs, ArcAtFindsTheRingSegmentUnderAPoint) {
    LayoutTree t;
    const uint64_t docs = t.dir(0, "docs");
    const uint64_t d1 = t.file(docs, "d1", 60);
    t.file(0, "rest", 40);
    const auto arcs = arcs_of(t);
    ASSERT_EQ(arcs.size(), 3u);
    auto node_at = [&](float radius, float angle) -> std::optional<uint64_t> {
        const auto i = arc_at(arcs, radius * std::cos(angle), radius * std::sin(angle));
        if (!i) return std::nullopt;
        return arcs[*i].node;
    };
    struct Case {
        float radius, angle;
        std::optional<uint64_t> node;
    } cases[] = {
        {5, 1, std::nullopt},       // the centre disc
        {20, 1, docs},              // first ring (10..60), docs spans [0, 0.6 × 2π]
        {80, 1, d1},                // second ring (60..110) under docs
        {20, -0.5f, 3},             // negative angles wrap to the end of the circle
        {80, -0.5f, std::nullopt},  // nothing outside docs in the second ring
        {115, 1, std::nullopt},     // beyond the last ring
        {60, 0.001f, d1},           // a shared edge belongs to the arc drawn later
        {10, 0.001f, docs},         // the first ring's inner edge counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(node_at(c.radius, c.angle), c.node) << c.radius << "," << c.angle;
    EXPECT_FALSE(arc_at({}, 20, 0));
}

TEST(SunburstArcs, AnArcPastTheFullTurnContainsAnglesOnBothSides) {
    const std::vector<SunburstArc> arcs = {
        {0, 7, 1, 1, 6.0f, 6.5f, 10, 30, false},
    };
    EXPECT_EQ(arc_at(arcs, 20 * std::cos(6.1f), 20 * std::sin(6.1f)), 0u);
    EXPECT_EQ(arc_at(arcs, 20 * std::cos(0.1f), 20 * std::sin(0.1f)), 0u);
    EXPECT_FALSE(arc_at(arcs, 20 * std::cos(0.3f), 20 * std::sin(0.3f)));
}

TEST(SunburstArcs, Colours) {
    struct Case {
        bool is_dir;
        uint64_t depth;
        float middle;
        ArcRgb rgb;
    } cases[] = {
        {false, 1, 0, {110, 110, 120}},
        {false, 3, 2, {90, 90, 100}},
        {false, 7, 0, {70, 70, 80}},
        {true, 1, 0, {206, 48, 48}},     // red at the start of the circle
        {true, 2, kPi, {52, 176, 176}},  // cyan opposite
        {true, 1, 2 * kPi + 0.0f, {206, 48, 48}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(arc_colour(c.is_dir, c.depth, c.middle), c.rgb) << c.is_dir << c.depth;
    }
}

TEST(SunburstLegendRows, AreTheChildrenLargestFirstWithTheirShare) {
    LayoutTree t;
    const uint64_t a = t.file(0, "a", 25);
    const uint64_t docs = t.dir(0, "docs");
    t.file(docs, "d", 50);
    const uint64_t b = t.file(0, "b", 25);
    t.file(0, "empty", 0);
    LegendRows rows(t.tree, SizeMode::DiskSize, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at(0).node, docs);
    EXPECT_TRUE(rows.at(0).is_dir);
    EXPECT_EQ(rows.at(1).node, a);
    EXPECT_EQ(rows.at(2).node, b);
    EXPECT_DOUBLE_EQ(rows.share(rows.at(0)), 0.5);
    EXPECT_DOUBLE_EQ(rows.share(rows.at(2)), 0.25);
    // Each row's dot has the colour of its first-ring arc.
    const auto arcs = arcs_of(t);
    EXPECT_NEAR(rows.at(0).middle_angle, arcs[0].middle_angle(), 1e-5);
    EXPECT_NEAR(rows.at(2).middle_angle, arcs.back().middle_angle(), 1e-5);
    EXPECT_TRUE(LegendRows(t.tree, SizeMode::DiskSize, 99).empty());
}

// A file with two links is in its folders' sizes once: the link counted
// elsewhere gets no arc and no legend row, so every arc stays inside its
// folder's span and the shares of a folder add up to at most the whole.
// The lists give such a link no share either.
TEST(SunburstArcs, ALinkCountedElsewhereTakesNoShareOfItsFolder) {
    LayoutTree t;
    const uint64_t a = t.dir(0, "a");
    const uint64_t b = t.dir(0, "b");
    t.link(a, "f", 1000, 42);
    const uint64_t other = t.link(b, "f", 1000, 42);
    t.file(b, "x", 10);
    ASSERT_TRUE(t.tree[other].counted_elsewhere());
    ASSERT_EQ(t.tree[b].size(), 10u);
    const auto arcs = arcs_of(t, 0, SizeMode::FileSize);
    for (const SunburstArc& arc : arcs) {
        EXPECT_NE(arc.node, other);
        if (arc.parent == 0) continue;
        const auto parent = std::find_if(arcs.begin(), arcs.end(),
                                         [&](const SunburstArc& p) { return p.node == arc.parent; });
        ASSERT_NE(parent, arcs.end());
        EXPECT_GE(arc.start_angle, parent->start_angle - 1e-5f) << arc.node;
        EXPECT_LE(arc.end_angle, parent->end_angle + 1e-5f) << arc.node;
    }
    LegendRows rows(t.tree, SizeMode::FileSize, b);
    double shares = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NE(rows.at(i).node, other);
        shares += rows.share(rows.at(i));
    }
    EXPECT_DOUBLE_EQ(shares, 1.0);
    for (const ListRow& row : build_list(t.tree, "/r", b, ListKind::Files, SizeMode::FileSize)) {
        const double share = list_share(t.tree, row, 10.0);
        EXPECT_EQ(share, row.node == other ? 0.0 : 1.0) << row.name;
    }
}

TEST(SunburstLegendRows, OrderedPieceByPieceAsOneStableSort) {
    // Many children, a few sizes: ties everywhere. Reading the rows from the
    // middle first, then from the start, must give what one stable sort gives.
    LayoutTree t;
    struct Child {
        uint64_t node, size;
    };
    std::vector<Child> children;
    for (int i = 0; i < 500; ++i) {
        const uint64_t size = 1 + (i * 7919) % 5;
        children.push_back({t.file(0, "f" + std::to_string(i), size), size});
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& x, const Child& y) { return x.size > y.size; });
    LegendRows rows(t.tree, SizeMode::DiskSize, 0);
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.at(100).node, children[100].node);
    EXPECT_LT(rows.ordered(), 500u);  // only as far as read
    float angle = 0;
    for (size_t i = 0; i < 500; ++i) {
        ASSERT_EQ(rows.at(i).node, children[i].node) << i;
        EXPECT_GT(rows.at(i).middle_angle, angle);
        angle = rows.at(i).middle_angle;
    }
    EXPECT_LT(angle, kTwoPi);
}

}  // namespace
}  // namespace vellora
