#include "gui/shell/results_body.h"

#include "gui/shell/app_state.h"
#include "gui/tabs/view.h"
#include "gui/views/find/find_view.h"
#include "gui/views/no_matches.h"

namespace vellora {

std::optional<ContentAction> draw_results_body(AppState& app, Tab& tab, ImVec2 min, ImVec2 max,
                                               Instant now) {
    const FileFilters& filters = tab.view.filters;
    // The filters' sums follow the tree; every view reads them.
    filters.prepare(tab.tree, tab.tree_version);
    // The search by name takes the top of the area, and all of it while it
    // shows results.
    const FindOutcome find = draw_find(app, tab, Rect{min.x, min.y, max.x, max.y}, now);
    if (find.action || find.covers) return find.action;
    const Rect area = find.rest;
    if (filters.any() && !tab.scanning && tab.view.view_mode != ViewMode::Lists) {
        if (const auto passing = filters.passing_files(tab.tree, tab.tree_version, tab.current);
            passing && *passing == 0) {
            return draw_no_matches_notice(app, area);
        }
    }
    return tab_view(tab, tab.view.view_mode).draw(app, tab, area, now);
}

}  // namespace vellora
