/*
 * Converts calendar times with the C library's reentrant local time call and derives the daylight
 * state from the current time.
 */
#include "platform/local_time.h"

#include <time.h>

namespace platform {

bool LocalTime(int64_t seconds, std::tm* out) {
    if (!out) return false;
    const time_t value = time_t(seconds);
    // Refuses seconds that a narrower time_t would cut off.
    if (int64_t(value) != seconds) return false;
    return localtime_r(&value, out) != nullptr;
}

int32_t DaylightTimeState() {
    // Sets the daylight variable read next, which is nonzero when the zone has daylight rules at
    // all.
    tzset();
    if (!daylight) return -1;
    std::tm now{};
    const time_t value = time(nullptr);
    if (!localtime_r(&value, &now) || now.tm_isdst < 0) return -1;
    return now.tm_isdst > 0 ? 1 : 0;
}

}  // namespace platform
