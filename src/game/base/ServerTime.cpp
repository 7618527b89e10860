/*
 * Turns a server time into a whole-second offset from the device clock, kept in the preferences,
 * and adds it back whenever the time is asked for. No copy stays in memory.
 */
#include "game/base/ServerTime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "host/Preferences.h"
#include "host/WallClock.h"

void ServerTime::learn(DateTime serverNow) {
    const double seconds = std::round(serverNow.secondsSince(clock_.utcNow()));
    // Clamped before the cast, since converting an out-of-range double to int32_t is undefined.
    const auto offset = static_cast<int32_t>(std::clamp<double>(seconds, std::numeric_limits<int32_t>::min(),
                                                                std::numeric_limits<int32_t>::max()));
    // Written on a change only: the price answers come every few seconds.
    if (const auto kept = offsetSeconds(); kept && std::abs(int64_t{*kept} - offset) <= sameWithinSeconds)
        return;
    preferences_.setInt(offsetKey, offset);
    preferences_.setString(learnedKey, serverNow.toIso8601());
}

DateTime ServerTime::now() const {
    const DateTime device = clock_.utcNow();
    const auto offset = offsetSeconds();
    return offset ? DateTime{device.ticks + int64_t{*offset} * DateTime::ticksPerSecond} : device;
}

std::optional<int32_t> ServerTime::offsetSeconds() const {
    if (!preferences_.hasKey(offsetKey))
        return std::nullopt;
    // A text under the key (set by hand) is no offset.
    const int32_t a = preferences_.getInt(offsetKey, 0);
    // Asked again with another default: a stored 7 gives 7 twice, while a read that falls back
    // gives 0 and then 1.
    const int32_t b = preferences_.getInt(offsetKey, 1);
    if (a != b)
        return std::nullopt;
    return a;
}
