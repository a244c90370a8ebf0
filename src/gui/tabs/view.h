#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "gui/base/actions.h"
#include "gui/base/clock.h"
#include "gui/base/view_mode.h"
#include "layout/layout_types.h"

namespace vellora {

struct AppState;
struct Tab;

// One way of showing a tab's tree: the treemap, the sunburst, the lists. A
// view owns what it keeps of a tab between frames (hover, clicks, what it
// built from the tree); the tab holds its views through this interface only
// and tells them what happened to the tree. Times are seconds on the layout
// clock (layout_seconds).
class View {
  public:
    virtual ~View() = default;

    // Draws the tab's current folder into `area` and handles the pointer over
    // it; returns what the user asked for.
    virtual std::optional<ContentAction> draw(AppState& app, Tab& tab, const Rect& area,
                                              Instant now) = 0;
    // The tab shows another tree: nothing of the one before is kept.
    virtual void new_tree() = 0;
    // What the view built is stale: another folder is shown, the layout was
    // invalidated (a scan's end, the size mode), the comparison changed.
    virtual void stale() = 0;
    // The filters or the tree changed: everything built from them is made
    // again.
    virtual void rebuild() = 0;
    // The tab switched views: nothing stays hovered, dragged or half-clicked.
    virtual void leave(double now) = 0;
    // Entries left the tree: whatever points at a node for which `gone`
    // holds is dropped.
    virtual void forget(const std::function<bool(uint64_t)>& gone) = 0;
};

// Makes the view of a mode. Each view's folder supplies its maker; the shell,
// which knows every view, defines this (shell/view_registry.cpp).
std::unique_ptr<View> make_view(ViewMode mode);

// The tab's view of a mode, made when first asked for.
View& tab_view(const Tab& tab, ViewMode mode);

// Calls `f` for each view the tab has made so far.
void for_each_view(const Tab& tab, const std::function<void(View&)>& f);

}  // namespace vellora
