/*
 * Formats history entries for display: day groups and their labels, relative times, titles for
 * scans of "/", left-shortened titles, search matching, grouped rows, and the size change against
 * an earlier scan. Day comparisons go through local_day_difference, so groups and relative texts
 * follow local calendar days. history_rows keeps the entries' given order and emits a heading only
 * when the group differs from the previous matching row.
 */
#include "gui/history_panel/history_format.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <ctime>

#include <fmt/format.h>

#include "text/case_fold.h"
#include "text/number_format.h"
#include "gui/tabs/baseline_choice.h"
#include "i18n/i18n.h"
#include "history/manager.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

std::string clock_text(const std::tm& tm) {
    return format_clock(tm);
}

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only ASCII letters change, so UTF-8 multibyte sequences stay intact.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

// Any difference below 7 other than 0 or 1, negative ones included, gives ThisWeek.
DayGroup day_group(Timestamp then, Timestamp now) {
    const int64_t d = local_day_difference(then, now);
    if (d == 0) return DayGroup::Today;
    if (d == 1) return DayGroup::Yesterday;
    if (d < 7) return DayGroup::ThisWeek;
    return DayGroup::Earlier;
}

const char* day_group_label(const Translations& t, DayGroup group) {
    switch (group) {
        case DayGroup::Today:
            return t.group_today;
        case DayGroup::Yesterday:
            return t.group_yesterday;
        case DayGroup::ThisWeek:
            return t.group_this_week;
        case DayGroup::Earlier:
            break;
    }
    return t.group_earlier;
}

std::string root_display_name(const std::optional<FilesystemInfo>& fs) {
    if (!fs) return "/";
    // Order of preference: volume name, then device name, then the filesystem type in capitals; a
    // type of ext4 alone gives "EXT4 /".
    if (fs->volume_name && !fs->volume_name->empty()) return lossy_utf8(*fs->volume_name) + " /";
    if (fs->device_name && !fs->device_name->empty()) return lossy_utf8(*fs->device_name) + " /";
    if (!fs->fs_type.empty()) return upper_ascii(lossy_utf8(fs->fs_type)) + " /";
    return "/";
}

std::string entry_title(const HistoryEntry& entry) {
    std::string path = lossy_utf8(entry.root_path);
    // Only a scan of "/" gets a filesystem-based title.
    if (path == "/") return root_display_name(entry.fs_info);
    return path;
}

std::string shorten_from_left(std::string_view title, float max_width,
                              const std::function<float(std::string_view)>& width) {
    if (width(title) <= max_width) return std::string(title);
    // The longest tail of whole characters that fits behind the dots. Widths
    // grow with the tail, so a binary search over the character starts finds
    // it with few measurements (the panel is redrawn every frame).
    std::vector<size_t> starts;
    // Byte offsets where characters begin, skipping UTF-8 continuation bytes, so a cut never
    // splits a character.
    for (size_t i = 0; i < title.size(); ++i) {
        if (!is_utf8_continuation(title[i])) starts.push_back(i);
    }
    auto tail = [&](size_t chars) {
        return "..." +
               std::string(title.substr(chars == 0 ? title.size() : starts[starts.size() - chars]));
    };
    size_t fits = 0;  // characters known to fit
    // fails starts one past the character count so every tail length can be probed; a tail of zero
    // characters counts as fitting even if the dots alone are wider.
    size_t fails = starts.size() + 1;
    // With 10 characters, fits is 0 and fails is 11, so the first probe keeps 5 characters; the
    // loop stops once the two are adjacent.
    while (fails - fits > 1) {
        const size_t mid = (fits + fails) / 2;
        if (width(tail(mid)) <= max_width) {
            fits = mid;
        } else {
            fails = mid;
        }
    }
    return tail(fits);
}

namespace {

// A scan saved while the clock was ahead (a virtual machine restored from a
// snapshot, a clock not yet set) shows its date with a warning, never as
// "today". A minute of leeway covers clocks a little apart.
constexpr int64_t kFutureLeewaySecs = 60;

bool dated_in_future(Timestamp then, Timestamp now) {
    // With now at 1000, a time of 1060 is not counted as future but 1061 is.
    return then.secs > now.secs + kFutureLeewaySecs;
}

}  // namespace

std::string relative_time(const Translations& t, Timestamp then, Timestamp now) {
    const int64_t d = local_day_difference(then, now);
    const std::tm tm = local_time(then);
    // Checked before the day difference, so a future scan never reads as today or yesterday.
    if (dated_in_future(then, now))
        return fill(t.history_future, format_date(tm, t) + ", " + clock_text(tm));
    if (d == 0) return fill(t.time_today, clock_text(tm));
    if (d == 1) return fill(t.time_yesterday, clock_text(tm));
    if (d < 7) return fill(t.time_ago, d, t.plural_days(static_cast<uint64_t>(d)));
    return format_date(tm, t) + ", " + clock_text(tm);
}

std::string recent_scan_time(const Translations& t, Timestamp then, Timestamp now) {
    if (dated_in_future(then, now)) return fill(t.history_future, format_date(local_time(then), t));
    const int64_t d = local_day_difference(then, now);
    // A week or more ago shows only the date, without the clock time.
    if (d >= 7) return format_date(local_time(then), t);
    return relative_time(t, then, now);
}

std::string shorten_recent_title(std::string_view title) {
    constexpr size_t kLimit = 70;
    constexpr size_t kTail = 67;
    if (title.size() <= kLimit) return std::string(title);
    // A 100-byte title starts at byte 33, giving "..." plus 67 bytes, 70 in all; skipping
    // continuation bytes can only make the result shorter.
    size_t start = title.size() - kTail;
    while (start < title.size() && is_utf8_continuation(title[start])) ++start;
    return "..." + std::string(title.substr(start));
}

bool history_matches(const HistoryEntry& entry, std::string_view search) {
    if (search.empty()) return true;
    // Matches either the raw path or the shown title, so a scan of "/" can also be found by its
    // volume name.
    return contains_folded(entry.root_path, search) || contains_folded(entry_title(entry), search);
}

std::vector<HistoryListRow> history_rows(const std::vector<HistoryEntry>& entries,
                                         std::string_view search, Timestamp now) {
    std::vector<HistoryListRow> rows;
    std::optional<DayGroup> previous;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!history_matches(entries[i], search)) continue;
        const DayGroup group = day_group(entries[i].scan_time, now);
        // Rows keep the index into entries, not a position in the filtered list.
        HistoryListRow row{std::nullopt, i};
        // Compared with the previous matching row, so entries filtered out do not split a group.
        if (!previous || *previous != group) row.heading = group;
        previous = group;
        rows.push_back(row);
    }
    return rows;
}

std::optional<int64_t> total_change(const std::vector<HistoryEntry>& entries, size_t index) {
    const auto before = earlier_scan(entries, index);
    if (!before) return std::nullopt;
    const uint64_t now = entries[index].total_size;
    const uint64_t then = entries[*before].total_size;
    // Differences are clamped to the int64 maximum so the cast cannot overflow; totals of 5 now
    // and 8 before give -3.
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (now >= then) return static_cast<int64_t>(std::min(now - then, kMax));
    return -static_cast<int64_t>(std::min(then - now, kMax));
}

}  // namespace vellora
