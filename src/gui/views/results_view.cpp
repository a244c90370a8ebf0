/*
 * Sends the results area to the view the tab has chosen: it turns the two corners into a Rect and
 * hands it, with the frame time, to the treemap, sunburst or list drawing, passing back any action
 * that view reports.
 */
#include "gui/views/results_view.h"

#include "gui/views/lists/lists_view.h"
#include "gui/views/sunburst/sunburst_view.h"
#include "gui/views/treemap/treemap_view.h"

namespace vellora {

std::optional<ContentAction> draw_results_body(AppState& app, Tab& tab, ImVec2 min, ImVec2 max,
                                               Instant now) {
    const Rect area{min.x, min.y, max.x, max.y};
    switch (tab.view.view_mode) {
        case ViewMode::Treemap:
            return draw_treemap(app, tab, area, now);
        case ViewMode::Sunburst:
            return draw_sunburst(app, tab, area, now);
        case ViewMode::Pyramid:
            return draw_lists(app, tab, area, now);
    }
    // Reached only for a view_mode outside the three cases; nothing is drawn then.
    return std::nullopt;
}

}  // namespace vellora
