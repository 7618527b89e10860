// The averages of a history range, gathered from whichever rows a store has: the prices
// themselves at the range's cut ends, each whole minute's sum in between. Both stores split a
// range the same way, so they answer alike.
#pragma once

#include "server/PricePoint.h"
#include "server/PriceUnits.h"

#include <cstdint>
#include <vector>

class PriceBuckets {
public:
    static constexpr std::int64_t minuteMs = 60'000;

    // The parts of [startMs, endMs] read from the prices: before `wholeFrom` and from `wholeUntil`
    // on; the minutes in [wholeFrom, wholeUntil) come from their sums. Without whole minutes (a
    // short range, a step that is not whole minutes) wholeFrom == wholeUntil and the prices cover all.
    struct Split {
        std::int64_t wholeFrom = 0;
        std::int64_t wholeUntil = 0;
        bool hasWhole() const { return wholeFrom < wholeUntil; }
    };
    static Split split(std::int64_t startMs, std::int64_t endMs, std::int64_t stepMs);

    explicit PriceBuckets(std::int64_t stepMs) : stepMs_(stepMs) {}

    // Rows must come oldest first.
    void add(std::int64_t timeMs, PriceUnits::Sum units, std::int64_t count);
    std::vector<PricePoint> points() const;

private:
    struct Bucket {
        std::int64_t startMs;
        PriceUnits::Sum units;
        std::int64_t count;
    };

    std::int64_t stepMs_;
    std::vector<Bucket> list_;
};
