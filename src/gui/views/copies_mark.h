#pragma once

// How the treemap and the sunburst mark a file or folder that has a copy
// elsewhere (found by the lists' duplicate search): an outline of its own
// colour, apart from the comparison's and from every tile colour (a light
// violet, drawn over a dark shadow in the treemap so that it reads on light
// and dark tiles alike).

#include <cstdint>

#include "gui/drawing/colour.h"
#include "gui/tabs/tab.h"

namespace vellora {

inline constexpr Colour kCopyOutline = Colour::hex(0xe879f9);

inline bool has_copies(const Tab& tab, uint64_t node) {
    return !tab.view.with_copies.empty() && tab.view.with_copies.contains(node);
}

}  // namespace vellora
