#pragma once

#include <cstdint>

#include "gui/shell/app_state.h"

namespace vellora {

// The tooltip of a listed node next to the pointer: kind, name, both sizes
// and, for a folder, its counts, read from the tree as it is now.
void show_list_row_tooltip(AppState& app, const Tab& tab, uint64_t node);

}  // namespace vellora
