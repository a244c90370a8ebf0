/*
 * Reads the wall clock as whole seconds plus nanoseconds and turns time stamps into local calendar
 * dates, using UTC when the local conversion fails. local_day_difference maps both stamps to local
 * day numbers through local_time and subtracts them, so a scan at 23:59 checked at 00:01 is one
 * day old.
 */
#include "gui/base/calendar.h"

#include <chrono>

namespace vellora {
namespace {

// Days since 1970-01-01 of the local calendar date of `t`.
int64_t local_day_number(Timestamp t) {
    using namespace std::chrono;
    const std::tm tm = local_time(t);
    const year_month_day date{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                              day{static_cast<unsigned>(tm.tm_mday)}};
    // sys_days counts days from 1970-01-01, so 1970-01-03 gives 2.
    return sys_days{date}.time_since_epoch().count();
}

}  // namespace

Timestamp wall_clock_now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
    return Timestamp{secs.count(), static_cast<uint32_t>(nanos.count())};
}

std::tm local_time(Timestamp t) {
    const auto secs = static_cast<std::time_t>(t.secs);
    std::tm out{};
    // When localtime_r fails, out is filled from UTC instead.
    if (localtime_r(&secs, &out) == nullptr) gmtime_r(&secs, &out);
    return out;
}

int64_t local_day_difference(Timestamp then, Timestamp now) {
    if (then > now) return 0;
    // The clamp guards against zone changes making the later stamp fall on an earlier local date.
    const int64_t d = local_day_number(now) - local_day_number(then);
    return d < 0 ? 0 : d;
}

}  // namespace vellora
