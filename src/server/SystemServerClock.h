// The machine's clocks, for the real server.
#pragma once

#include "server/ServerClock.h"

class SystemServerClock final : public ServerClock {
public:
    // The steady clock never goes back, so two readings give a true duration even if the system
    // time is changed between them.
    TimePoint steadyNow() const override { return std::chrono::steady_clock::now(); }
    std::int64_t unixMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};
