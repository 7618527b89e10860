/*
 * Turns a save's instant into the decimal kept under the preference key, and back into seconds
 * away. textNow shifts UTC to local time and number shifts it back before setting the mark;
 * secondsAway reads the text through parse.
 */
#include "game/base/OfflineTime.h"

#include <algorithm>

#include "game/base/ShortestText.h"
#include "host/Preferences.h"
#include "host/WallClock.h"

namespace {

constexpr uint64_t localMark = uint64_t{1} << 63;
constexpr int64_t bit62 = int64_t{1} << 62;
constexpr uint64_t low62 = (uint64_t{1} << 62) - 1;

}  // namespace

int64_t OfflineTime::number(DateTime local, int64_t localOffsetTicks) {
    int64_t utc = local.ticks - localOffsetTicks;
    // A local time closer to tick 0 than its offset gives a negative UTC; adding 2^62 keeps it
    // within the low 62 bits, so -1 becomes 2^62 - 1.
    if (utc < 0)
        utc += bit62;
    return static_cast<int64_t>(static_cast<uint64_t>(utc) | localMark);
}

std::string OfflineTime::textNow(const WallClock& clock) {
    const DateTime utc = clock.utcNow();
    const int64_t offset = clock.localOffsetTicks(utc);
    return std::to_string(number(DateTime{utc.ticks + offset}, offset));
}

std::optional<DateTime> OfflineTime::parse(const std::string& text) {
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9')))
        return std::nullopt;
    const auto value = parseInteger(text);
    if (!value)
        return std::nullopt;
    // Masking drops bits 62 and 63, so the mark never reaches the ticks.
    return DateTime{static_cast<int64_t>(static_cast<uint64_t>(*value) & low62)};
}

std::optional<double> OfflineTime::secondsAway(const Preferences& preferences, const WallClock& clock) {
    if (!preferences.hasKey(key))
        return std::nullopt;
    const std::optional<DateTime> saved = parse(preferences.getString(key));
    if (!saved)
        return std::nullopt;
    return std::max(0.0, clock.utcNow().secondsSince(*saved));
}
