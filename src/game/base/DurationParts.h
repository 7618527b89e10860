// A time span split as a clock face shows it: whole totals truncated toward zero, and the parts
// within the next larger unit. The seconds are rounded to the millisecond first, so 59.9996 s
// reads as a full minute.
#pragma once

#include <cmath>
#include <cstdint>

class DurationParts {
public:
    explicit DurationParts(double seconds) : millis_(std::llround(seconds * 1000.0)) {}

    int64_t totalDays() const { return millis_ / 86'400'000; }
    int64_t totalHours() const { return millis_ / 3'600'000; }
    int64_t totalMinutes() const { return millis_ / 60'000; }
    int64_t totalSeconds() const { return millis_ / 1000; }
    int64_t hoursPart() const { return totalHours() % 24; }
    int64_t minutesPart() const { return totalMinutes() % 60; }
    int64_t secondsPart() const { return totalSeconds() % 60; }

private:
    int64_t millis_;
};
