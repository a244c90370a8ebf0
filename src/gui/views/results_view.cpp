#include "gui/views/results_view.h"

#include "gui/views/lists/lists_view.h"
#include "gui/views/treemap/treemap_view.h"

namespace vellora {

std::optional<ContentAction> draw_results_body(AppState& app, Tab& tab, ImVec2 min, ImVec2 max,
                                               Instant now) {
    const Rect area{min.x, min.y, max.x, max.y};
    if (tab.view.view_mode == ViewMode::Pyramid) return draw_lists(app, tab, area, now);
    // The sunburst draws into the same area once it exists; until then it
    // shows the treemap.
    return draw_treemap(app, tab, area, now);
}

}  // namespace vellora
