#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gui/tabs/tab.h"

namespace vellora {

// One folder of the breadcrumb trail.
struct Crumb {
    uint64_t node = 0;
    std::string name;
};

// The folders from the root down to the shown one. The root's name is the
// filesystem's name for a scan of "/", and "/" when it has none.
std::vector<Crumb> breadcrumb_crumbs(const Tab& tab);

// Room the trail's pieces take, besides the crumbs' own text.
inline constexpr float kCrumbSeparator = 18;
inline constexpr float kCrumbEllipsis = 50;

// Which crumbs a trail of `available` width shows. `widths` holds each
// crumb's width; `prefix` the room before the first one.
struct ElidedTrail {
    std::vector<size_t> shown;   // crumb indices, in order
    std::vector<size_t> hidden;  // the middle crumbs behind the ellipsis
    bool ellipsis() const { return !hidden.empty(); }
};
ElidedTrail elide_crumbs(std::span<const float> widths, float prefix, float available);

// Room on the right of the path bar for the history, rescan, view and filter
// controls, growing while filter patterns are set.
float path_bar_controls_width(const TabView& view);

}  // namespace vellora
