// OfflineTime: the preference written after every save, holding the save's instant as the decimal
// of a signed 64-bit number: UTC ticks with bit 63 set (a local-time mark), so always negative.
// The offline earnings, potion and advert timers read it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/DateTime.h"

class Preferences;
class WallClock;

class OfflineTime {
public:
    static constexpr const char* key = "OfflineTime";

    // The number for a save at local time `local`, `localOffsetTicks` ahead of UTC.
    static int64_t number(DateTime local, int64_t localOffsetTicks);
    // The preference text for a save now.
    static std::string textNow(const WallClock& clock);
    // The UTC instant the text holds (its low 62 bits); nothing when it is not a 64-bit decimal.
    static std::optional<DateTime> parse(const std::string& text);
    // Seconds from the last save to now: nothing when the preference is missing or unreadable (the
    // caller credits and charges nothing); a save in the future (a clock set back) counts as 0.
    static std::optional<double> secondsAway(const Preferences& preferences, const WallClock& clock);
};
