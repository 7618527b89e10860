// Where the server keeps every price it fetched, so a chart can show more than the last one.
// Behind an interface so the server can be run against a store that fails.
#pragma once

#include "server/PricePoint.h"
#include "server/PriceQuote.h"

#include <cstdint>
#include <optional>
#include <vector>

class PriceHistory {
public:
    virtual ~PriceHistory() = default;

    // Keeps the quote unless one was kept less than a period before it; false when it was not
    // kept for a failure (logged by the store). Never throws: the price is answered either way.
    virtual bool record(const PriceQuote& quote) = 0;

    // The average price of each `stepMs` bucket (aligned to the epoch) that holds a sample timed
    // within [startMs, endMs], oldest first; nothing when the store cannot be read.
    virtual std::optional<std::vector<PricePoint>> averages(std::int64_t startMs, std::int64_t endMs,
                                                            std::int64_t stepMs) = 0;

    // The most recent price kept, whatever its age; nothing when none is or the store cannot be read.
    virtual std::optional<PriceQuote> newest() = 0;
};
