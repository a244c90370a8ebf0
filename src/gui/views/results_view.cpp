#include "gui/views/results_view.h"

#include "gui/views/treemap/treemap_view.h"

namespace vellora {

std::optional<ContentAction> draw_results_body(AppState& app, Tab& tab, ImVec2 min, ImVec2 max,
                                               Instant now) {
    // The sunburst and the lists draw into the same area once they exist;
    // until then every view mode shows the treemap.
    return draw_treemap(app, tab, Rect{min.x, min.y, max.x, max.y}, now);
}

}  // namespace vellora
