#pragma once
// Local time, as the time zone of the process sees it.
#include <cstdint>
#include <ctime>

namespace platform {

// The broken-down local time of a calendar time; false when it can't be converted.
bool LocalTime(int64_t seconds, std::tm* out);
// 1 while daylight time is in force, 0 in standard time, -1 when the zone has
// no daylight time or it can't be told.
int32_t DaylightTimeState();

}  // namespace platform
