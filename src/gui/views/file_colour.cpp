/*
 * Picks a node's fill from its file type category or its name category, and gives the cleanup-tier
 * colour when that colouring is on and candidates exist.
 */
#include "gui/views/file_colour.h"

#include "gui/drawing/categories.h"
#include "gui/drawing/reclaim_colour.h"
#include "gui/shell/app_state.h"
#include "gui/drawing/type_categories.h"
#include "types/file_types.h"

namespace vellora {

std::optional<Colour> type_fill(const Tab& tab, const NodeRef& node) {
    if (!tab.view.colour_by_type || node.is_dir()) return std::nullopt;
    // One buffer for every tile of a frame: the extension is looked up per
    // drawn file.
    thread_local std::string extension;
    file_extension_into(node.name(), extension);
    return type_category_colour(category_of_extension(extension));
}

Colour node_fill(const Tab& tab, const NodeRef& node) {
    // A type colour, when there is one, takes precedence over the category of the name.
    if (const auto by_type = type_fill(tab, node)) return *by_type;
    return category_colour(node.name(), node.is_dir());
}

std::optional<Colour> reclaim_colour(const Tab& tab, uint64_t node, Colour usual) {
    // tab.view.reclaim is dereferenced before the toggle is checked, so every tab must hold
    // reclaim marks.
    const ReclaimMarks& marks = *tab.view.reclaim;
    if (!tab.view.colour_by_reclaim || !marks.found()) return std::nullopt;
    return reclaim_fill(palette_or_dark().reclaim, marks.tier_at(tab.tree, node), usual);
}

void keep_reclaim_marks(AppState& app, Tab& tab) {
    // A frame is requested whenever keep_up reports more work, so the search advances even without
    // input.
    if (tab.view.reclaim->keep_up(tab)) app.frame_requested = true;
}

}  // namespace vellora
