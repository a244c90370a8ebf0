#include "gui/history_panel/history_format.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <ctime>

#include <fmt/format.h>

#include "text/number_format.h"
#include "gui/tabs/baseline_choice.h"
#include "i18n/i18n.h"
#include "history/manager.h"
#include "tree/utf8.h"

namespace vellora {
namespace {

// Days since 1970-01-01 of the local calendar date of `t`.
int64_t local_day_number(Timestamp t) {
    using namespace std::chrono;
    const std::tm tm = local_time(t);
    const year_month_day date{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                              day{static_cast<unsigned>(tm.tm_mday)}};
    return sys_days{date}.time_since_epoch().count();
}

std::string clock_text(const std::tm& tm) {
    return format_clock(tm);
}

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

std::tm local_time(Timestamp t) {
    const auto secs = static_cast<std::time_t>(t.secs);
    std::tm out{};
    if (localtime_r(&secs, &out) == nullptr) gmtime_r(&secs, &out);
    return out;
}

int64_t local_day_difference(Timestamp then, Timestamp now) {
    if (then > now) return 0;
    const int64_t d = local_day_number(now) - local_day_number(then);
    return d < 0 ? 0 : d;
}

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
    if (fs->volume_name && !fs->volume_name->empty()) return lossy_utf8(*fs->volume_name) + " /";
    if (fs->device_name && !fs->device_name->empty()) return lossy_utf8(*fs->device_name) + " /";
    if (!fs->fs_type.empty()) return upper_ascii(lossy_utf8(fs->fs_type)) + " /";
    return "/";
}

std::string entry_title(const HistoryEntry& entry) {
    std::string path = lossy_utf8(entry.root_path);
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
    for (size_t i = 0; i < title.size(); ++i) {
        if (!is_utf8_continuation(title[i])) starts.push_back(i);
    }
    auto tail = [&](size_t chars) {
        return "..." +
               std::string(title.substr(chars == 0 ? title.size() : starts[starts.size() - chars]));
    };
    size_t fits = 0;  // characters known to fit
    size_t fails = starts.size() + 1;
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
    return then.secs > now.secs + kFutureLeewaySecs;
}

}  // namespace

std::string relative_time(const Translations& t, Timestamp then, Timestamp now) {
    const int64_t d = local_day_difference(then, now);
    const std::tm tm = local_time(then);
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
    if (d >= 7) return format_date(local_time(then), t);
    return relative_time(t, then, now);
}

std::string shorten_recent_title(std::string_view title) {
    constexpr size_t kLimit = 70;
    constexpr size_t kTail = 67;
    if (title.size() <= kLimit) return std::string(title);
    size_t start = title.size() - kTail;
    while (start < title.size() && is_utf8_continuation(title[start])) ++start;
    return "..." + std::string(title.substr(start));
}

Timestamp wall_clock_now() {
    return now_timestamp();
}

namespace {

// Appends the UTF-8 bytes of a code point.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

uint32_t lower_code_point(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178 &&
        c != 0x17F) {
        // Latin Extended-A pairs capitals and small letters; the run from
        // U+0139 to U+0148 and from U+0179 pairs odd with even.
        const bool odd_pairs = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        if (odd_pairs ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
        return c;
    }
    if (c == 0x178) return 0xFF;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    return c;
}

}  // namespace

std::string lower_text(std::string_view text) {
    const std::string valid = lossy_utf8(text);
    std::string out;
    out.reserve(valid.size());
    for (size_t i = 0; i < valid.size();) {
        const auto lead = static_cast<unsigned char>(valid[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t c = len == 1   ? lead
                     : len == 2 ? lead & 0x1F
                     : len == 3 ? lead & 0x0F
                                : lead & 0x07;
        for (size_t k = 1; k < len && i + k < valid.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
        }
        append_utf8(out, lower_code_point(c));
        i += len;
    }
    return out;
}

bool history_matches(const HistoryEntry& entry, std::string_view search) {
    if (search.empty()) return true;
    const std::string needle = lower_text(search);
    if (lower_text(entry.root_path).find(needle) != std::string::npos) return true;
    return lower_text(entry_title(entry)).find(needle) != std::string::npos;
}

std::vector<HistoryListRow> history_rows(const std::vector<HistoryEntry>& entries,
                                         std::string_view search, Timestamp now) {
    std::vector<HistoryListRow> rows;
    std::optional<DayGroup> previous;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!history_matches(entries[i], search)) continue;
        const DayGroup group = day_group(entries[i].scan_time, now);
        HistoryListRow row{std::nullopt, i};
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
    constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (now >= then) return static_cast<int64_t>(std::min(now - then, kMax));
    return -static_cast<int64_t>(std::min(then - now, kMax));
}

}  // namespace vellora
