// The question a history request asks, read from its query: the interval of the buckets and the
// range of time, with the defaults filled in (the last 24 hours up to now), or what was wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

struct PriceHistoryQuery {
    // A chart of 24 hours at one minute is 1441 points; more than this in one answer is refused.
    static constexpr std::int64_t maxPoints = 2000;
    static constexpr std::int64_t defaultSpanMs = 24 * 60 * 60 * 1000;

    std::int64_t stepMs = 0;
    std::int64_t startMs = 0;  // both ends included
    std::int64_t endMs = 0;
    // Equal for requests that must get the same answer while it is fresh: a range ending "now"
    // is keyed as such, not by the millisecond it was asked at.
    std::string cacheKey;
    bool endGiven = false;

    // A range given an end before `nowMs` holds the same prices from then on.
    bool endedBefore(std::int64_t nowMs) const { return endGiven && endMs < nowMs; }

    // `target` is the request's whole target; parameters other than interval, start and end are
    // ignored. The error is a sentence for the answer's body.
    static std::variant<PriceHistoryQuery, std::string> parse(std::string_view target, std::int64_t nowMs);
};
