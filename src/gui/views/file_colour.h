#pragma once

// The colour a view gives a file or folder before any change colouring: by
// the fixed categories of its name, or, when the tab colours by type, a file
// by its type's category (the colours of the Types list).

#include "gui/drawing/colour.h"
#include "gui/tabs/tab.h"

namespace vellora {

// The treemap's fill of `node`.
Colour node_fill(const Tab& tab, const NodeRef& node);

// A file's colour by type when the tab colours by type; nothing otherwise
// or for a folder, which keeps the view's own colour.
std::optional<Colour> type_fill(const Tab& tab, const NodeRef& node);

}  // namespace vellora
