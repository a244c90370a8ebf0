#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "gui/shell/actions.h"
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

// Light → Dark → System → Light.
Theme next_theme(Theme theme);
// The theme's name in the current language ("Light", "Dark", "System").
const char* theme_display_name(Theme theme);

}  // namespace vellora
