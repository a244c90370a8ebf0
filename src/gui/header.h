#pragma once

#include <optional>

#include "gui/actions.h"
#include "gui/app_state.h"

namespace vellora {

inline constexpr float kHeaderHeight = 44;
inline constexpr float kPathBarHeight = 44;

// The top bar: the tab strip, the new-tab button, the theme and language
// buttons. Draws inside the header panel; returns at most one request.
std::optional<TabAction> draw_header(AppState& app);

// The bar above the results: going back, where the shown folder is, and the
// history, rescan and view controls. Draws at the cursor, full width.
std::optional<ContentAction> draw_path_bar(AppState& app, Tab& tab);

// The title of a tab in the strip: the scanned folder's name, else "New Tab".
std::string tab_title(const Tab& tab);

}  // namespace vellora
