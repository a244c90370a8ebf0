#pragma once

#include <optional>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"
#include "gui/tabs/view.h"
#include "gui/views/treemap/treemap_state.h"
#include "layout/layout_types.h"

namespace vellora {

// Draws the treemap of the tab's current folder into `area` and handles the
// pointer over it: hover, expanding in place with a single click, entering a
// folder with a double click, and the target of a secondary click. While the
// tab scans, a non-interactive map grows under a progress overlay.
std::optional<ContentAction> draw_treemap(AppState& app, Tab& tab, const Rect& area, Instant now);

// The treemap as a tab's view: its state, the pointer's and the clicks'.
class TreemapView final : public View {
  public:
    TreemapViewState state;

    std::optional<ContentAction> draw(AppState& app, Tab& tab, const Rect& area,
                                      Instant now) override;
    void new_tree() override;
    void stale() override {}  // the tab's shared layout bookkeeping knows
    void rebuild() override {}
    void leave(double now) override;
    void forget(const std::function<bool(uint64_t)>& gone) override;
};
std::unique_ptr<View> make_treemap_view();

// The treemap's state of a tab.
TreemapViewState& treemap_state(const Tab& tab);

}  // namespace vellora
