#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gui/base/actions.h"
#include "gui/shell/app_state.h"

namespace vellora {

inline constexpr float kStatusBarHeight = 32;

// The bar under the results: the scan's state, its mode and filesystem, the
// totals, the skipped folders, and when the scan ran. The two size items
// switch the tab's size mode.
std::optional<ContentAction> draw_status_bar(AppState& app, Tab& tab, Instant now);

// Seconds with two decimals and the unit of the current language:
// "3.27 sec.", "3.27 Sek.".
std::string format_duration(double seconds);

// The local date and time as "13.12.26   14:05".
std::string format_scan_date(const Timestamp& t);

// How long the tab's scan took: the stored duration of a scan opened from the
// history, else the time from start to end; absent while it runs.
std::optional<double> scan_duration(const Tab& tab);

// Switches the tab between apparent size and size on disk, laying the view
// out again at once.
void set_size_mode(Tab& tab, SizeMode mode, Instant now);

}  // namespace vellora
