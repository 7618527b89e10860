// A point in time as ticks of 100 nanoseconds since 0001-01-01 00:00:00, the unit the save's
// "OfflineTime" preference is written in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct DateTime {
    static constexpr int64_t ticksPerSecond = 10'000'000;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t unixEpochTicks = 621'355'968'000'000'000;
    // The last tick of 9999-12-31, the end of the range a save may hold.
    static constexpr int64_t maxTicks = 3'155'378'975'999'999'999;

    int64_t ticks = 0;

    static DateTime fromUnixMicros(int64_t micros) { return {unixEpochTicks + micros * 10}; }
    int64_t toUnixMicros() const { return (ticks - unixEpochTicks) / 10; }
    DateTime plusSeconds(double seconds) const;
    // Seconds from `earlier` to this.
    double secondsSince(DateTime earlier) const;

    // "2026-03-01T12:00:00Z", with a fraction of a second when there is one.
    std::string toIso8601() const;
    // Accepts "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)" and a date alone; UTC result.
    static std::optional<DateTime> parseIso8601(const std::string& text);
    // An HTTP `Date`: "Sun, 01 Mar 2026 12:00:00 GMT" (the weekday is not checked).
    static std::optional<DateTime> parseHttpDate(const std::string& text);

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};
