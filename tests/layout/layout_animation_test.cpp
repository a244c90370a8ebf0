/*
 * Tests the timing helpers that animate treemap tiles. ease_out_cubic shapes progress as 1 − (1 −
 * p)³. animated_rect moves an item along its entry in LayoutState::move_transitions over 200 ms,
 * and prune_move_transitions drops finished entries. grow_rect moves tiles from grow_from
 * positions, or from the target's centre for new ones, starting at grow_started_at over
 * kGrowDuration. Clocks before a start are clamped to the start and clocks past the end give the
 * target.
 */
#include <gtest/gtest.h>

#include "layout/layout_animation.h"
#include "layout/layout_test_tree.h"

namespace vellora {
namespace {

using test::rect_wh;

TEST(LayoutEaseOut, CubicEaseOut) {
    EXPECT_DOUBLE_EQ(ease_out_cubic(0.0), 0.0);
    // 1 − 0.5³ = 0.875.
    EXPECT_DOUBLE_EQ(ease_out_cubic(0.5), 0.875);
    EXPECT_DOUBLE_EQ(ease_out_cubic(1.0), 1.0);
}

class TreemapMoveAnimation : public ::testing::Test {
  protected:
    TreemapMoveAnimation() {
        // Item 3 moves from a 100×100 square to the target, starting at time 10.0; fields are
        // min_x, min_y, max_x, max_y.
        st.move_transitions[3] = {Rect{0, 0, 100, 100}, Rect{100, 50, 300, 150}, 10.0};
    }
    LayoutState st;
    const Rect target = Rect{100, 50, 300, 150};
};

TEST_F(TreemapMoveAnimation, GlidesWithEaseOutOver200Ms) {
    struct Case {
        double now;
        Rect expected;
    };
    // At 10.1, p = 0.5 and e = 0.875, so min_x = 0 + 0.875·100 = 87.5 and max_x = 100 + 0.875·200
    // = 275.
    const Case cases[] = {
        {10.0, Rect{0, 0, 100, 100}},            // start
        {9.0, Rect{0, 0, 100, 100}},             // clock behind the start: no time passed
        {10.1, Rect{87.5, 43.75, 275, 143.75}},  // half way in time, 87.5 % of the way
        {10.2, target},
        {11.0, target},
    };
    for (const auto& c : cases) {
        const Rect r = animated_rect(st, 3, target, c.now);
        EXPECT_NEAR(r.min_x, c.expected.min_x, 1e-3) << c.now;
        EXPECT_NEAR(r.min_y, c.expected.min_y, 1e-3) << c.now;
        EXPECT_NEAR(r.max_x, c.expected.max_x, 1e-3) << c.now;
        EXPECT_NEAR(r.max_y, c.expected.max_y, 1e-3) << c.now;
    }
}

TEST_F(TreemapMoveAnimation, ItemsWithoutTransitionSitAtTheirTarget) {
    EXPECT_EQ(animated_rect(st, 4, rect_wh(5, 5), 10.05), rect_wh(5, 5));
}

TEST_F(TreemapMoveAnimation, PruneKeepsOnlyRunningTransitions) {
    // Item 4 starts at 10.15, so it still runs at 10.25 while item 3 ended at 10.2.
    st.move_transitions[4] = {rect_wh(1, 1), rect_wh(2, 2), 10.15};
    // The result is true while some transition remains and false once none is left.
    EXPECT_TRUE(prune_move_transitions(st, 10.25));
    EXPECT_EQ(st.move_transitions.count(3), 0u);
    EXPECT_EQ(st.move_transitions.count(4), 1u);
    EXPECT_FALSE(prune_move_transitions(st, 10.4));
    EXPECT_TRUE(st.move_transitions.empty());
}

TEST(TreemapGrowAnimation, KnownItemsGrowFromTheirOldPlaceNewOnesFromTheCentre) {
    LayoutState st;
    const Rect target{0, 0, 200, 100};
    // grow_started_at has not been set, so the target is returned at once.
    EXPECT_EQ(grow_rect(st, 1, target, 5.0), target);  // no scan relayout yet

    st.grow_started_at = 5.0;
    st.grow_from[1] = Rect{0, 0, 100, 100};
    // At 5.25, max_x = 100 + 0.875·100 = 187.5.
    const Rect known = grow_rect(st, 1, target, 5.25);  // p = 0.5, e = 0.875
    EXPECT_FLOAT_EQ(known.max_x, 187.5f);
    EXPECT_FLOAT_EQ(known.min_x, 0.0f);

    const Rect fresh = grow_rect(st, 2, target, 5.0);
    // A new item starts as the zero-size rect at the target's centre (100, 50).
    EXPECT_EQ(fresh, (Rect{100, 50, 100, 50}));
    const Rect half = grow_rect(st, 2, target, 5.25);
    // min_x = 100 + 0.875·(0 − 100) = 12.5 and max_y = 50 + 0.875·50 = 93.75.
    EXPECT_FLOAT_EQ(half.min_x, 12.5f);
    EXPECT_FLOAT_EQ(half.max_y, 93.75f);
    EXPECT_EQ(grow_rect(st, 2, target, 4.0), fresh);
    EXPECT_EQ(grow_rect(st, 2, target, 5.5), target);
}

TEST(TreemapGrowAnimation, TilesNeverOverlapOnTheirWay) {
    // Two tiles swap sides, a third shrinks to make room for a new fourth.
    LayoutState st;
    st.grow_started_at = 0.0;
    st.grow_from[1] = Rect{0, 0, 100, 100};
    st.grow_from[2] = Rect{100, 0, 200, 100};
    st.grow_from[3] = Rect{0, 100, 200, 200};
    // Tiles 1 and 2 swap sides; moved straight, at half way they would span x 60–150 and 50–160
    // and overlap.
    const std::vector<std::pair<uint64_t, Rect>> targets = {
        {1, Rect{120, 0, 200, 100}},
        {2, Rect{0, 0, 120, 100}},
        {3, Rect{0, 100, 150, 200}},
        {4, Rect{150, 100, 200, 200}},
    };
    auto overlap = [](const Rect& a, const Rect& b) {
        const float w = std::min(a.max_x, b.max_x) - std::max(a.min_x, b.min_x);
        const float h = std::min(a.max_y, b.max_y) - std::max(a.min_y, b.min_y);
        // The 0.01 margin lets tiles share an edge or differ by float rounding without counting as
        // overlap.
        return w > 0.01f && h > 0.01f;
    };
    // Samples every 20 ms until just past the end, so the final frames are checked too.
    for (double t = 0; t <= kGrowDuration + 0.05; t += 0.02) {
        std::vector<Rect> drawn;
        for (const auto& [node, target] : targets) {
            const Rect r = grow_rect(st, node, target, t);
            EXPECT_LE(r.min_x, r.max_x);
            EXPECT_LE(r.min_y, r.max_y);
            drawn.push_back(r);
        }
        for (size_t i = 0; i < drawn.size(); ++i) {
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                EXPECT_FALSE(overlap(drawn[i], drawn[j])) << i << " and " << j << " at " << t;
            }
        }
    }
    // Each ends in its new place; one that only grows still comes in gradually.
    for (const auto& [node, target] : targets) {
        EXPECT_EQ(grow_rect(st, node, target, kGrowDuration), target);
    }
    const Rect midway = grow_rect(st, 4, targets[3].second, 0.05);
    // At 0.05 the new tile has started but is still narrower than its target, 150 to 200.
    EXPECT_GT(midway.min_x, 150);
    EXPECT_LT(midway.max_x, 200);
}

}  // namespace
}  // namespace vellora
