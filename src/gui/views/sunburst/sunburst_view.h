#pragma once

#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"
#include "gui/tabs/view.h"
#include "gui/views/sunburst/sunburst_state.h"
#include "layout/layout_types.h"

namespace vellora {

// Draws the tab's current folder as rings into `area` with the legend panel,
// and handles the pointer: hovering highlights an arc and its subtree, a
// click on a folder arc or folder row opens it (Navigate), a click on the
// centre goes back (GoBack), and a secondary click targets the context menu.
std::optional<ContentAction> draw_sunburst(AppState& app, Tab& tab, const Rect& area, Instant now);

// Rebuilds the arcs and legend rows of the current folder for `area` when
// the shared relayout bookkeeping asks for it (at most every 500 ms while a
// scan fills the tree).
void update_sunburst(Tab& tab, const Rect& area, double now);

// The sunburst as a tab's view: its arcs and legend rows, the pointer's
// state and its own hover fades.
class SunburstView final : public View {
  public:
    SunburstViewState state;

    std::optional<ContentAction> draw(AppState& app, Tab& tab, const Rect& area,
                                      Instant now) override;
    void new_tree() override;
    void stale() override {}  // rebuilt under the tab's shared layout bookkeeping
    void rebuild() override { state.built_for.reset(); }
    void leave(double now) override;
    void forget(const std::function<bool(uint64_t)>& gone) override;
};
std::unique_ptr<View> make_sunburst_view();

// The sunburst's state of a tab.
SunburstViewState& sunburst_state(const Tab& tab);

}  // namespace vellora
