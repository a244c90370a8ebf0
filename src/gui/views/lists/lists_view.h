#pragma once

// The ranked folder and file lists: a Folders/Files switch over a virtually
// scrolled column of cards, one per folder or file anywhere below the shown
// folder, largest first.

#include <optional>

#include "gui/drawing/colour.h"
#include "gui/base/actions.h"
#include "gui/shell/app_state.h"
#include "gui/tabs/view.h"
#include "gui/views/lists/lists_state.h"
#include "layout/layout_types.h"

namespace vellora {

inline constexpr float kListSwitchHeight = 37;
inline constexpr float kListRowHeight = 86;

// Draws the lists of the tab's current folder into `area`, building them
// first when they are stale. Returns Navigate for a click on a folder row.
std::optional<ContentAction> draw_lists(AppState& app, Tab& tab, const Rect& area, Instant now);

// The lists as a tab's view: which list, its rows and whether they are stale.
class ListsView final : public View {
  public:
    ListsViewState state;

    std::optional<ContentAction> draw(AppState& app, Tab& tab, const Rect& area,
                                      Instant now) override;
    void new_tree() override { state.dirty = true; }
    void stale() override { state.dirty = true; }
    void rebuild() override { state.dirty = true; }
    void leave(double) override {}
    void forget(const std::function<bool(uint64_t)>&) override {}  // rebuilt afterwards
};
std::unique_ptr<View> make_lists_view();

// The lists' state of a tab.
ListsViewState& lists_state(const Tab& tab);

// The list the switch shows: the chosen one, but the folders when Changes
// is chosen while the tab shows no changes (the toggle is off or the
// comparison is not ready); the choice comes back with the changes.
ListKind shown_list_kind(const Tab& tab);

// Builds the shown list again when it is stale; true when it did.
bool rebuild_lists_if_stale(Tab& tab);

// How far the hover feedback has faded in after the last scroll movement:
// 0 for 0.15 s, then up to 1 over 0.3 s.
float settle_factor(Instant last_scroll_at, Instant now);

// The accent colour of row `index`: folders by position, files by category.
Colour list_row_colour(const ListRow& row, size_t index);

}  // namespace vellora
