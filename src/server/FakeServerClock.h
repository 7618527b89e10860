// A server clock for tests: stands still until the test moves it, and moves the steady and the
// wall clock together. Safe to read and move from any thread.
#pragma once

#include "server/ServerClock.h"

#include <atomic>

class FakeServerClock final : public ServerClock {
public:
    // 2026-03-01T12:00:00Z.
    static constexpr std::int64_t startUnixMs = 1'772'366'400'000;

    TimePoint steadyNow() const override { return TimePoint(std::chrono::milliseconds(elapsedMs_.load())); }
    std::int64_t unixMs() const override { return startUnixMs + elapsedMs_.load(); }

    void advance(std::chrono::milliseconds by) { elapsedMs_ += by.count(); }

private:
    std::atomic<std::int64_t> elapsedMs_{0};
};
