#pragma once

#include <cstdint>
#include <ctime>

#include "tree/scan_tree.h"  // Timestamp

// The wall clock and the local calendar, as every part of the window reads
// scan times: how long ago, which day, the time of day.
namespace vellora {

// The wall clock now.
Timestamp wall_clock_now();

// The local time of a time stamp (UTC where the zone cannot say).
std::tm local_time(Timestamp t);

// Calendar days from the local date of `then` to the local date of `now`;
// a time after `now` counts as 0.
int64_t local_day_difference(Timestamp then, Timestamp now);

}  // namespace vellora
