// The device's wall clock: UTC now and the local offset from UTC.
#pragma once

#include <cstdint>

#include "host/DateTime.h"

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime utcNow() const = 0;
    // Local time minus UTC at the instant `utc`, in ticks.
    virtual int64_t localOffsetTicks(DateTime utc) const = 0;
};

// A clock that moves only when told; tests and the headless runner use it.
class FakeClock : public WallClock {
public:
    explicit FakeClock(DateTime start = {}, int64_t localOffsetMinutes = 0)
        : now_(start), offsetTicks_(localOffsetMinutes * 60 * DateTime::ticksPerSecond) {}
    DateTime utcNow() const override { return now_; }
    int64_t localOffsetTicks(DateTime) const override { return offsetTicks_; }
    void set(DateTime now) { now_ = now; }
    void advance(double seconds) { now_ = now_.plusSeconds(seconds); }
    void setLocalOffsetMinutes(int64_t minutes) { offsetTicks_ = minutes * 60 * DateTime::ticksPerSecond; }

private:
    DateTime now_;
    int64_t offsetTicks_;
};
