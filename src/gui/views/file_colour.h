#pragma once

// The colour a view gives a file or folder before any change colouring: by
// the fixed categories of its name, or, when the tab colours by type, a file
// by its type's category (the colours of the Types list).

#include "gui/drawing/colour.h"
#include "gui/tabs/tab.h"

namespace vellora {
struct AppState;
}

namespace vellora {

// The treemap's fill of `node`.
Colour node_fill(const Tab& tab, const NodeRef& node);

// A file's colour by type when the tab colours by type; nothing otherwise
// or for a folder, which keeps the view's own colour.
std::optional<Colour> type_fill(const Tab& tab, const NodeRef& node);

// When the tab colours by cleanup tier: the fill of `node` (its candidate's
// tier colour, or a grey trace of `usual` outside every candidate); nothing
// otherwise, or before the first candidates are found.
std::optional<Colour> reclaim_colour(const Tab& tab, uint64_t node, Colour usual);

// Keeps the tab's cleanup suggestions up to date while a view shows them
// (the list, the colouring); asks for frames while a search runs.
void keep_reclaim_marks(AppState& app, Tab& tab);

}  // namespace vellora
