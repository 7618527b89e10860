// The answer to GET /v2/assets/bitcoin/history: the query read, the store asked, the points
// written as the game's price texts. A good answer is kept for the price's cache period, so a
// crowd of charts asking the same range costs one read of the store per period; one whose range
// ended before it was asked cannot change, and is kept (and may be kept in front) a minute at least.
#pragma once

#include "server/PriceHistory.h"
#include "server/PriceHistoryQuery.h"
#include "server/ServerClock.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

class PriceHistoryEndpoint {
public:
    struct Answer {
        unsigned status = 200;
        std::string body;                      // JSON
        std::chrono::milliseconds keptFor{0};  // how long a 200 may be kept
    };

    // The least a range that has ended is kept: the page asks for whole minutes.
    static constexpr std::chrono::seconds settledFor{60};

    // Answers kept at once; past it the stale ones go, and if none is stale, all of them.
    static constexpr std::size_t maxKept = 256;

    // `history` and `clock` must outlive the endpoint.
    PriceHistoryEndpoint(PriceHistory& history, std::chrono::milliseconds freshFor, const ServerClock& clock);

    // `target` is the request's whole target, query included. What can be answered at once (a
    // bad query, a kept answer), or the query the store must be asked.
    std::variant<Answer, PriceHistoryQuery> prepare(std::string_view target);
    // Asks the store; the slow part, for the history's thread.
    Answer read(const PriceHistoryQuery& query);
    // Both in one.
    Answer answer(std::string_view target);

private:
    struct Kept {
        std::string body;
        ServerClock::TimePoint until;
        std::chrono::milliseconds keptFor;
    };

    std::chrono::milliseconds keptFor(const PriceHistoryQuery& query) const;

    PriceHistory& history_;
    std::chrono::milliseconds freshFor_;
    const ServerClock& clock_;
    std::mutex mutex_;
    std::map<std::string, Kept> kept_;
};
