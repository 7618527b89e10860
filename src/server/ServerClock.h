// The server's time: a steady clock for how long a price is kept and how long a request took,
// and the wall clock that stamps a price. Tests move a FakeServerClock by hand.
#pragma once

#include <chrono>
#include <cstdint>

class ServerClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~ServerClock() = default;

    // Never goes back; read from every worker thread.
    virtual TimePoint steadyNow() const = 0;
    // Wall-clock time, milliseconds since 1970.
    virtual std::int64_t unixMs() const = 0;
};
