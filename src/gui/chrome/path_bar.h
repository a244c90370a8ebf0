#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <imgui_internal.h>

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

// The dimmed path before the first crumb: the folder holding the scanned one
// and a separator ("/home /" before "alice"), only "/" under the top folder
// ("/" before "usr", never "/ /"), nothing for a scan of "/".
std::string trail_prefix(std::string_view root_path);

// Room the trail's pieces take, besides the crumbs' own text.
inline constexpr float kCrumbSeparator = 18;
inline constexpr float kCrumbEllipsis = 50;

// Room the folder icon takes before the crumbs when no prefix is shown.
inline constexpr float kTrailIcon = 28;

// Which crumbs a trail of `available` width shows. `widths` holds each
// crumb's width; `prefix` the room before the first one (the icon and the
// dimmed parent path). Everything shown fits, the ellipsis and its separator
// counted: middle crumbs go behind the ellipsis first, then the parent path,
// then the first crumb; the shown folder always stays, narrowed to
// `last_width` when even it alone is too wide.
struct ElidedTrail {
    std::vector<size_t> shown;   // crumb indices, in order
    std::vector<size_t> hidden;  // the crumbs behind the ellipsis
    bool prefix = true;          // the parent path is shown
    float last_width = 0;        // room for the shown folder's crumb
    bool ellipsis() const { return !hidden.empty(); }
};
ElidedTrail elide_crumbs(std::span<const float> widths, float prefix, float available);

// The width of the trail in a path bar `bar_width` wide: what the right-hand
// controls leave (the filter controls' room too while there is space for it),
// never reaching under the buttons and the view selector.
float trail_width(float bar_width, const TabView& view);

// Room on the right of the path bar for the history, rescan, view and filter
// controls, growing while filter patterns are set.
float path_bar_controls_width(const TabView& view);

// Where the path bar's parts lay in the last frame (screen coordinates; an
// empty rectangle for a part not drawn). The parts never overlap.
struct PathBarParts {
    ImRect trail, toggle, filters, views, rescan, history;
};
const PathBarParts& last_path_bar_parts();

// The width of one segment of the view selector: the usual 72 px, narrower
// in narrow windows down to what the longest name needs.
float view_segment_width(float bar_width);

}  // namespace vellora
