/*
 * Checks squarify and squarify_with_shape, which cut a rectangle into rows of rectangles whose
 * areas follow the entry sizes. Hand-worked cases fix the exact rectangles and the recorded shape,
 * the rows and the nodes kept; further cases cover empty results, entries dropped below the
 * minimum area, and the group entry, which always shows. A random test checks containment, minimum
 * sides, proportional area and no overlap for 200 inputs.
 */
#include <gtest/gtest.h>

#include <random>

#include "layout/layout_squarify.h"
#include "layout/layout_test_tree.h"

namespace vellora {
namespace {

using test::rect_wh;

void expect_rect(const Rect& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.min_x, x0, 1e-3);
    EXPECT_NEAR(r.min_y, y0, 1e-3);
    EXPECT_NEAR(r.max_x, x1, 1e-3);
    EXPECT_NEAR(r.max_y, y1, 1e-3);
}

// 6+6 make a row of two 150×100 halves (aspect exactly 1.5); adding the 4
// would worsen it. The rest is cut along the now taller remainder.
TEST(Squarify, RowsGrowWhileCloserToAspectOneAndAHalf) {
    // Total 24 in 60000 px², so each unit is 2500 px²: 6 gives 15000, a 150×100 half of the left
    // column.
    const std::vector<SizedNode> entries = {{1, 6}, {2, 6}, {3, 4}, {4, 3}, {5, 2}, {6, 2}, {7, 1}};
    SquarifyShape shape;
    // A minimum side of 4 px applies to every call here.
    const Layout out = squarify_with_shape(entries, rect_wh(300, 200), 4.0f, shape);
    ASSERT_EQ(out.size(), 7u);
    expect_rect(out[0].rect, 0, 0, 150, 100);
    expect_rect(out[1].rect, 0, 100, 150, 200);
    expect_rect(out[2].rect, 150, 0, 150 + 150 * 4.0f / 7, 200 * 7.0f / 12);
    expect_rect(out[3].rect, 150 + 150 * 4.0f / 7, 0, 300, 200 * 7.0f / 12);
    expect_rect(out[4].rect, 150, 200 * 7.0f / 12, 210, 200);
    expect_rect(out[5].rect, 210, 200 * 7.0f / 12, 270, 200);
    expect_rect(out[6].rect, 270, 200 * 7.0f / 12, 300, 200);
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].node, entries[i].node);
        EXPECT_EQ(out[i].size, static_cast<double>(entries[i].size));
    }
    // The first row stacks its two halves top and bottom; the bool records each row's orientation
    // as squarify chose it.
    const std::vector<ArrangementRow> rows = {
        {{1, 2}, true}, {{3, 4}, false}, {{5}, true}, {{6}, true}, {{7}, false}};
    EXPECT_EQ(shape.rows, rows);
    EXPECT_EQ(shape.kept, (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7}));
}

// Row structures worked out independently from the row rule, including long
// rows of equal entries.
TEST(Squarify, RowChoiceTable) {
    struct Case {
        std::vector<uint64_t> sizes;
        Rect rect;
        std::vector<std::vector<uint64_t>> rows;
    };
    // Forty equal entries in a tall 100×1000 rectangle, expected as 19 rows of two followed by two
    // single rows.
    std::vector<uint64_t> forty(40, 1);
    std::vector<std::vector<uint64_t>> forty_rows;
    for (uint64_t i = 1; i <= 36; i += 2) forty_rows.push_back({i, i + 1});
    forty_rows.push_back({37, 38});
    forty_rows.push_back({39});
    forty_rows.push_back({40});
    // Twelve equal entries in 300×200, then mixed sizes in a wide 400×100 strip, then the forty.
    const Case cases[] = {
        {std::vector<uint64_t>(12, 1),
         rect_wh(300, 200),
         {{1, 2, 3}, {4, 5, 6}, {7, 8}, {9, 10}, {11}, {12}}},
        {{50, 20, 20, 20, 20, 10, 5, 5, 5, 5, 5, 5},
         rect_wh(400, 100),
         {{1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {12}}},
        {forty, rect_wh(100, 1000), forty_rows},
    };
    for (const auto& c : cases) {
        std::vector<SizedNode> entries;
        for (size_t i = 0; i < c.sizes.size(); ++i) entries.push_back({i + 1, c.sizes[i]});
        SquarifyShape shape;
        squarify_with_shape(entries, c.rect, 4.0f, shape);
        std::vector<std::vector<uint64_t>> rows;
        for (const auto& r : shape.rows) rows.push_back(r.nodes);
        EXPECT_EQ(rows, c.rows) << c.sizes.size() << " entries";
    }
}

TEST(Squarify, EmptyResults) {
    const std::vector<SizedNode> some = {{1, 10}, {2, 5}};
    const std::vector<SizedNode> zeros = {{1, 0}, {2, 0}};
    EXPECT_TRUE(squarify({}, rect_wh(100, 100), 4).empty());
    // A side under one pixel gives nothing, as does an inverted rectangle or a set of zero sizes.
    EXPECT_TRUE(squarify(some, rect_wh(0.9f, 100), 4).empty());
    EXPECT_TRUE(squarify(some, rect_wh(100, 0.9f), 4).empty());
    EXPECT_TRUE(squarify(some, Rect{10, 10, 5, 50}, 4).empty());  // inverted
    EXPECT_TRUE(squarify(zeros, rect_wh(100, 100), 4).empty());
    // With a minimum side of 0.5, a 1×1 rectangle still holds entries.
    EXPECT_FALSE(squarify(some, rect_wh(1, 1), 0.5f).empty());
}

TEST(Squarify, EntriesBelowMinimumAreaAreDroppedAndLeaveNoHole) {
    // The 1 would get about 1 px² of 200 px²: below 4², so the others share all.
    const std::vector<SizedNode> entries = {{1, 100}, {2, 100}, {3, 1}};
    SquarifyShape shape;
    const Layout out = squarify_with_shape(entries, rect_wh(20, 10), 4.0f, shape);
    ASSERT_EQ(out.size(), 2u);
    expect_rect(out[0].rect, 0, 0, 10, 10);
    expect_rect(out[1].rect, 10, 0, 20, 10);
    EXPECT_EQ(shape.kept, (std::vector<uint64_t>{1, 2}));

    // The group is never dropped, even at a fraction of a pixel.
    const std::vector<SizedNode> with_group = {{1, 100}, {2, 100}, {GROUP_NODE, 1}};
    const Layout g = squarify(with_group, rect_wh(20, 10), 4.0f);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[2].node, GROUP_NODE);
    // The group keeps its 1/201 share of the 20 px width at full height and sits at the right
    // edge.
    EXPECT_NEAR(g[2].rect.width(), 20.0f / 201, 1e-3);
    EXPECT_NEAR(g[2].rect.max_x, 20, 1e-3);
}

TEST(Squarify, ThinMembersKeepTheirSpaceAndTheGroupStillShows) {
    // Node 2 and the group each get a 3 px wide strip: kept by area, but too
    // narrow to draw; only the group is emitted, in its own place.
    const std::vector<SizedNode> entries = {{1, 9700}, {2, 150}, {GROUP_NODE, 150}};
    const Layout out = squarify(entries, rect_wh(100, 100), 4.0f);
    ASSERT_EQ(out.size(), 2u);
    // 9700 of 10000 takes 97 of the 100 width; the other two split the 3 px strip 150:150 into
    // 3×50 halves, node 2 on top and the group below.
    expect_rect(out[0].rect, 0, 0, 97, 100);
    EXPECT_EQ(out[1].node, GROUP_NODE);
    expect_rect(out[1].rect, 97, 50, 100, 100);
}

TEST(Squarify, SingleEntryFillsOrVanishes) {
    const std::vector<SizedNode> one = {{5, 10}};
    const Layout fits = squarify(one, Rect{10, 20, 40, 60}, 4.0f);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].rect, (Rect{10, 20, 40, 60}));
    // At 3 px wide the single entry fails the 4 px minimum and vanishes; a lone group is emitted
    // even at 2×2.
    EXPECT_TRUE(squarify(one, rect_wh(3, 60), 4.0f).empty());
    const Layout tiny = squarify(std::vector<SizedNode>{{GROUP_NODE, 10}}, rect_wh(2, 2), 4.0f);
    ASSERT_EQ(tiny.size(), 1u);
    EXPECT_EQ(tiny[0].rect, rect_wh(2, 2));
}

// Whatever the input, rectangles stay inside the target, never overlap, respect
// the minimum side (the group excepted), and get area in proportion to size.
TEST(Squarify, RandomInputsTileTheRectangleProportionally) {
    std::mt19937_64 rng(42);
    for (int round = 0; round < 200; ++round) {
        const size_t n = 1 + rng() % 60;
        std::vector<SizedNode> entries;
        for (size_t i = 0; i < n; ++i) {
            // Mostly sizes below 1000, a quarter up to a million; zero can come up.
            const uint64_t size = (rng() % 4 == 0) ? rng() % 1000000 : rng() % 1000;
            entries.push_back({i, size});
        }
        // In about a third of rounds the smallest-ordered entry becomes the group, to test its
        // exemption from the minimum side.
        if (rng() % 3 == 0) entries.back().node = GROUP_NODE;
        // Inputs are sorted largest first, as in the hand-made cases.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const SizedNode& a, const SizedNode& b) { return a.size > b.size; });
        // Offset to (5, 7) with sides from 50 to 949 and 50 to 749.
        const Rect r{5, 7, 5 + 50.0f + rng() % 900, 7 + 50.0f + rng() % 700};
        SquarifyShape shape;
        const Layout out = squarify_with_shape(entries, r, 4.0f, shape);

        // Only kept entries share the area, so each rectangle's expected area is its size over the
        // kept total, times the whole area.
        double kept_total = 0;
        for (const auto& e : entries) {
            if (std::find(shape.kept.begin(), shape.kept.end(), e.node) != shape.kept.end()) {
                kept_total += static_cast<double>(e.size);
            }
        }
        const double area = double(r.width()) * r.height();
        for (size_t i = 0; i < out.size(); ++i) {
            const Rect& a = out[i].rect;
            EXPECT_GE(a.min_x, r.min_x - 1e-3);
            EXPECT_GE(a.min_y, r.min_y - 1e-3);
            EXPECT_LE(a.max_x, r.max_x + 1e-3);
            EXPECT_LE(a.max_y, r.max_y + 1e-3);
            if (out[i].node != GROUP_NODE) {
                EXPECT_GE(a.width(), 4.0f - 1e-3);
                EXPECT_GE(a.height(), 4.0f - 1e-3);
            }
            const double expected = out[i].size / kept_total * area;
            // Allows half a square pixel plus 0.1 % for float rounding.
            EXPECT_NEAR(double(a.width()) * a.height(), expected, 0.5 + expected * 1e-3);
            for (size_t j = i + 1; j < out.size(); ++j) {
                const Rect& b = out[j].rect;
                // Positive overlap on both axes beyond 0.01 px would mean two rectangles overlap.
                const float ox = std::min(a.max_x, b.max_x) - std::max(a.min_x, b.min_x);
                const float oy = std::min(a.max_y, b.max_y) - std::max(a.min_y, b.min_y);
                EXPECT_FALSE(ox > 1e-2f && oy > 1e-2f) << "round " << round;
            }
        }
    }
}

}  // namespace
}  // namespace vellora
