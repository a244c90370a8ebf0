// Every view of the results, by the mode that shows it. A new view adds its
// folder under views/ and one line here.
#include "gui/tabs/view.h"
#include "gui/views/lists/lists_view.h"
#include "gui/views/sunburst/sunburst_view.h"
#include "gui/views/treemap/treemap_view.h"

namespace vellora {

std::unique_ptr<View> make_view(ViewMode mode) {
    switch (mode) {
        case ViewMode::Treemap: return make_treemap_view();
        case ViewMode::Sunburst: return make_sunburst_view();
        case ViewMode::Lists: return make_lists_view();
    }
    return make_treemap_view();
}

}  // namespace vellora
