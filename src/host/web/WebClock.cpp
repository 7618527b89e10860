#include "host/web/WebClock.h"

#include <emscripten.h>

#include <cmath>

// clang-format off
EM_JS(double, tycoonNowMs, (), { return Date.now(); });
// Minutes east of UTC; getTimezoneOffset counts the other way.
EM_JS(double, tycoonOffsetMinutes, (double unixMs), { return -new Date(unixMs).getTimezoneOffset(); });
// clang-format on

DateTime WebClock::utcNow() const {
    return DateTime::fromUnixMicros(std::llround(tycoonNowMs() * 1000.0));
}

int64_t WebClock::localOffsetTicks(DateTime utc) const {
    const double unixMs = static_cast<double>(utc.toUnixMicros()) / 1000.0;
    return std::llround(tycoonOffsetMinutes(unixMs)) * 60 * DateTime::ticksPerSecond;
}
