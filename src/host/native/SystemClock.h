// The device's real wall clock and time zone.
#pragma once

#include "host/WallClock.h"

class SystemClock : public WallClock {
public:
    DateTime utcNow() const override;
    int64_t localOffsetTicks(DateTime utc) const override;
};
