#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/i18n_translations.h"
#include "gui/base/calendar.h"
#include "history/history_types.h"

namespace vellora {

// How long ago a scan was made, by local calendar days.
enum class DayGroup : uint8_t { Today, Yesterday, ThisWeek, Earlier };

// The bucket of a scan time relative to the clock reading `now`.
DayGroup day_group(Timestamp then, Timestamp now);

// The heading of a bucket ("Today", "This Week", ...).
const char* day_group_label(const Translations& t, DayGroup group);

// The title of a filesystem root: its volume name, device name or upper-case
// type followed by " /"; "/" when none is known.
std::string root_display_name(const std::optional<FilesystemInfo>& fs);

// The title of a saved scan: its folder, or the filesystem's name for "/".
std::string entry_title(const HistoryEntry& entry);

// `title` shortened from the left to fit `max_width` as measured by `width`:
// "..." and the longest tail that fits, so the end of a path stays visible.
std::string shorten_from_left(std::string_view title, float max_width,
                              const std::function<float(std::string_view)>& width);

// When a scan was made: "Today, 14:30", "3 days ago" or the date in the language's order with the time ("03/05/2025, 14:30").
std::string relative_time(const Translations& t, Timestamp then, Timestamp now);

// The welcome screen's shorter form: a plain date without the time of day
// once the scan is a week old.
std::string recent_scan_time(const Translations& t, Timestamp then, Timestamp now);

// A title longer than 70 bytes becomes "..." and its last 67 bytes, the cut
// moved forward to a character boundary.
std::string shorten_recent_title(std::string_view title);

// Whether a saved scan matches the search text: its folder or its title
// contains the text, ignoring case as the filters do. An empty search matches everything.
bool history_matches(const HistoryEntry& entry, std::string_view search);

// One row of the history list: an entry, preceded by its day heading when
// the heading differs from the previous row's.
struct HistoryListRow {
    std::optional<DayGroup> heading;
    size_t entry = 0;  // index into the entries
};

// The rows of the entries that match `search`, in the store's order.
std::vector<HistoryListRow> history_rows(const std::vector<HistoryEntry>& entries,
                                         std::string_view search, Timestamp now);

// How much a saved scan's total changed since the scan of the same folder
// made just before it; absent for the first scan of a folder.
std::optional<int64_t> total_change(const std::vector<HistoryEntry>& entries, size_t index);

}  // namespace vellora
