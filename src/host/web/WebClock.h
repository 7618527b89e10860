// The browser's wall clock: Date.now() and the local time zone's offset at an instant.
#pragma once

#include "host/WallClock.h"

class WebClock : public WallClock {
public:
    DateTime utcNow() const override;
    int64_t localOffsetTicks(DateTime utc) const override;
};
