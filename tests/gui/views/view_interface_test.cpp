// A tab holds its views through one interface: each mode has its view, made
// once, with its own state, and every view hears what happens to the tab.
#include <gtest/gtest.h>

#include "gui/tabs/tab.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/sunburst/sunburst_view.h"
#include "gui/views/treemap/treemap_view.h"

namespace vellora {
namespace {

TEST(ViewInterface, EachModeHasItsOwnViewMadeOnce) {
    Tab tab;
    for (size_t m = 0; m < kViewModeCount; ++m) {
        const auto mode = static_cast<ViewMode>(m);
        View& view = tab_view(tab, mode);
        EXPECT_EQ(&view, &tab_view(tab, mode)) << m;
        for (size_t other = 0; other < m; ++other)
            EXPECT_NE(&view, &tab_view(tab, static_cast<ViewMode>(other))) << m;
    }
}

TEST(ViewInterface, ViewsHearANewTreeALeaveAndEntriesGone) {
    Tab tab;
    const Instant now = Clock::now();
    const double secs = layout_seconds(now);
    // Hovered in the treemap and in the sunburst; the lists built.
    treemap_state(tab).hovered = TreemapItem{3, 0};
    set_hover(treemap_state(tab).hover_fades, 3, true, secs);
    sunburst_state(tab).hovered = 4;
    set_hover(sunburst_state(tab).hover_fades, 4, true, secs);
    lists_state(tab).dirty = false;

    // Switching views: nothing stays hovered, and each view fades out its own.
    set_view_mode(tab, ViewMode::Lists, now);
    EXPECT_FALSE(treemap_state(tab).hovered);
    EXPECT_FALSE(sunburst_state(tab).hovered);
    EXPECT_FALSE(treemap_state(tab).hover_fades.at(3).hovered);
    EXPECT_FALSE(sunburst_state(tab).hover_fades.at(4).hovered);
    EXPECT_FALSE(sunburst_state(tab).hover_fades.contains(3)) << "each view keeps its own fades";

    // Entries gone from the tree: the lists are built again.
    after_tree_edit(tab, now);
    EXPECT_TRUE(lists_state(tab).dirty);

    // A new tree: nothing of the old one is kept.
    sunburst_state(tab).built_for = 1;
    lists_state(tab).dirty = false;
    reset_for_new_tree(tab, now);
    EXPECT_FALSE(sunburst_state(tab).built_for);
    EXPECT_TRUE(sunburst_state(tab).hover_fades.empty());
    EXPECT_TRUE(treemap_state(tab).hover_fades.empty());
    EXPECT_TRUE(lists_state(tab).dirty);
}

}  // namespace
}  // namespace vellora
