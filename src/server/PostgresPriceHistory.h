// The price history in PostgreSQL, shared by every server that names the database, in the same
// shape as the SQLite file's: one row per price kept, at most one per period, each minute's sum
// beside them, rows past the retention pruned.
#pragma once

#include "server/PgPool.h"
#include "server/PriceBuckets.h"
#include "server/PriceHistory.h"
#include "server/ServerClock.h"
#include "server/ServerLog.h"

#include <chrono>

class PostgresPriceHistory final : public PriceHistory {
public:
    // The schema must be in place (PostgresSchema::upgrade). `log` and `clock` must outlive it.
    PostgresPriceHistory(const std::string& conninfo, std::chrono::milliseconds period,
                         std::chrono::milliseconds keepFor, ServerLog& log, const ServerClock& clock);

    bool record(const PriceQuote& quote) override;
    std::optional<std::vector<PricePoint>> averages(std::int64_t startMs, std::int64_t endMs,
                                                    std::int64_t stepMs) override;
    std::optional<PriceQuote> newest() override;

private:
    bool prune();
    bool readSamples(std::int64_t fromMs, std::int64_t toMs, PriceBuckets& buckets);

    std::int64_t periodMs_;
    std::int64_t keepForMs_;
    ServerLog& log_;
    const ServerClock& clock_;
    PgPool pool_;
};
