// Keeps the last price round's outcome for a while and lets concurrent requests share one round,
// so any number of players cost at most one upstream round per period.
#pragma once

#include "server/PriceQuote.h"
#include "server/ServerClock.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

class PriceCache {
public:
    using Fetch = std::function<std::optional<PriceQuote>()>;

    // A failed round is kept this long, so an outage costs at most one round per second, and the
    // first request after it asks again.
    static constexpr std::chrono::milliseconds failureHold{1000};

    // `clock` must outlive the cache.
    PriceCache(Fetch fetch, std::chrono::milliseconds freshFor, const ServerClock& clock);

    // The price, or nothing when the latest round found none: an older price is never served
    // once its period is over.
    std::optional<PriceQuote> get();

    // Requests waiting for a round that another request is running.
    std::size_t waiting() const;

private:
    std::optional<PriceQuote> runRound(std::unique_lock<std::mutex>& lock);

    Fetch fetch_;
    std::chrono::milliseconds freshFor_;
    const ServerClock& clock_;

    mutable std::mutex mutex_;
    std::condition_variable roundDone_;
    std::optional<PriceQuote> latest_;
    bool hasRound_ = false;
    ServerClock::TimePoint keepUntil_{};
    bool fetching_ = false;
    std::uint64_t rounds_ = 0;
    std::size_t waiting_ = 0;
};
