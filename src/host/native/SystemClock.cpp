/*
 * Reads UTC time from the system clock and the local offset from the C library's time zone data.
 */
#include "host/native/SystemClock.h"

#include <chrono>
#include <ctime>

DateTime SystemClock::utcNow() const {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::fromUnixMicros(micros);
}

int64_t SystemClock::localOffsetTicks(DateTime utc) const {
    const std::time_t seconds = static_cast<std::time_t>(utc.toUnixMicros() / 1'000'000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC, daylight time included: 7200 at UTC+2.
    return static_cast<int64_t>(local.tm_gmtoff) * DateTime::ticksPerSecond;
}
