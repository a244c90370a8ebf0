#pragma once

#include <optional>
#include <span>
#include <vector>
#include <string>
#include <string_view>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kHeaderHeight = 44;
inline constexpr float kPathBarHeight = 44;
inline constexpr float kTabHeight = 32;

// The top bar: the tab strip, the new-tab button, the theme and language
// buttons. Draws inside the header panel; returns at most one request.
std::optional<TabAction> draw_header(AppState& app);

// The bar above the results: the breadcrumb trail of the shown folder and the
// history, rescan and view controls. Draws at the cursor, full width.
std::optional<ContentAction> draw_path_bar(AppState& app, Tab& tab);

// The title of a tab: the scanned folder's name, the filesystem's name for
// "/", "New Tab" before any folder.
std::string tab_title(const Tab& tab);

// At most 18 characters: longer titles keep 17 and end in "…".
std::string truncate_title(std::string_view title);

// The width of a tab showing `title` (already truncated), given the width of
// "M" in the tab font: one "M" per byte of UTF-8 plus room for the icon and
// the close mark, within 120…200.
float tab_width(std::string_view title, float m_width);

// The narrowest a tab gets when many share the strip: the folder icon, a
// little room and the close mark.
inline constexpr float kMinTabWidth = 60;

// Where the tabs and the new-tab button go in the room [left, right): tabs
// keep their own widths while they fit; otherwise they share the room, the
// narrow ones keeping their width and the others made equally narrower, down
// to kMinTabWidth. Tabs that still do not fit scroll so that the active one
// is whole; the new-tab button always stays inside the room.
struct TabStripLayout {
    std::vector<float> x;      // left edge of each tab (after scrolling)
    std::vector<float> width;  // width of each tab
    float new_tab_x = 0;
    float clip_right = 0;  // tabs are cut off here, before the new-tab button
};
TabStripLayout layout_tab_strip(std::span<const float> natural, float left, float right,
                                size_t active);

// Light → Dark → System → Light.
Theme next_theme(Theme theme);
// The theme's name in the current language ("Light", "Dark", "System").
const char* theme_display_name(Theme theme);

}  // namespace vellora
