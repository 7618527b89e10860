// The answer to GET /v2/assets/bitcoin/history: the query read, the store asked, the points
// written as the game's price texts. A good answer is kept for the price's cache period, so a
// crowd of charts asking the same range costs one read of the store per period.
#pragma once

#include "server/PriceHistory.h"
#include "server/ServerClock.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

class PriceHistoryEndpoint {
public:
    struct Answer {
        unsigned status = 200;
        std::string body;  // JSON
    };

    // Answers kept at once; past it the stale ones go, and if none is stale, all of them.
    static constexpr std::size_t maxKept = 256;

    // `history` and `clock` must outlive the endpoint.
    PriceHistoryEndpoint(PriceHistory& history, std::chrono::milliseconds freshFor, const ServerClock& clock);

    // `target` is the request's whole target, query included.
    Answer answer(std::string_view target);

private:
    struct Kept {
        std::string body;
        ServerClock::TimePoint until;
    };

    PriceHistory& history_;
    std::chrono::milliseconds freshFor_;
    const ServerClock& clock_;
    std::mutex mutex_;
    std::map<std::string, Kept> kept_;
};
