// Keeps the last price round's outcome for a while and lets concurrent requests share one round,
// so any number of players cost at most one upstream round per period. A round runs on the cache's
// own thread: a request waiting for it holds no server thread.
#pragma once

#include "server/PriceQuote.h"
#include "server/ServerClock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class PriceCache {
public:
    using Fetch = std::function<std::optional<PriceQuote>()>;
    using Answer = std::function<void(const std::optional<PriceQuote>&)>;

    // A failed round is kept this long, so an outage costs at most one round per second, and the
    // first request after it asks again.
    static constexpr std::chrono::milliseconds failureHold{1000};

    // `clock` must outlive the cache.
    PriceCache(Fetch fetch, std::chrono::milliseconds freshFor, const ServerClock& clock);
    // Waits for a round under way, whose waiters are then answered.
    ~PriceCache();

    PriceCache(const PriceCache&) = delete;
    PriceCache& operator=(const PriceCache&) = delete;

    // Calls `answer` with the price, or nothing when the latest round found none (an older price is
    // never served once its period is over): at once while the last outcome holds, else from the
    // round's thread when the round ends. `answer` must not block.
    void get(Answer answer);

    // The same, waiting on the calling thread.
    std::optional<PriceQuote> get();

    // Requests waiting for the round under way.
    std::size_t waiting() const;

private:
    void runRound();

    Fetch fetch_;
    std::chrono::milliseconds freshFor_;
    const ServerClock& clock_;

    mutable std::mutex mutex_;
    std::optional<PriceQuote> latest_;
    bool hasRound_ = false;
    ServerClock::TimePoint keepUntil_{};
    bool fetching_ = false;
    std::vector<Answer> waiters_;
    std::thread round_;
};
