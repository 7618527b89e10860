#include "server/PostgresPriceHistory.h"

#include "server/PriceBuckets.h"
#include "server/PriceUnits.h"

namespace {

// The price and its minute's sum in one statement. The newest row less than a period old stops
// the insert; two servers whose rounds end at the same moment may each keep theirs (a statement
// sees only what was committed when it began): two prices a few milliseconds apart, counted as two
// in their minute, which averages the same.
constexpr const char* insertSql =
    "WITH added AS (INSERT INTO price_samples (time_ms, price_usd, source, units) SELECT $1, $2, $3, $5"
    "  WHERE NOT EXISTS (SELECT 1 FROM price_samples WHERE time_ms > $1::bigint - $4::bigint AND time_ms <= "
    "$1)"
    "  RETURNING time_ms, units),"
    " minute AS (INSERT INTO price_minutes (minute_ms, sum_units, count)"
    "  SELECT time_ms / 60000 * 60000, units, 1 FROM added ON CONFLICT (minute_ms) DO UPDATE"
    "  SET sum_units = price_minutes.sum_units + excluded.sum_units, count = price_minutes.count + 1)"
    " SELECT count(*) FROM added";

// The prices past the retention, and the minutes up to the one it cuts...
constexpr const char* pruneSql =
    "WITH samples AS (DELETE FROM price_samples WHERE time_ms < $1 RETURNING 1)"
    " DELETE FROM price_minutes WHERE minute_ms <= $1::bigint / 60000 * 60000 AND EXISTS (SELECT 1 FROM "
    "samples)";
// ... which then keeps the sum of the prices left in it.
constexpr const char* redoCutMinuteSql =
    "INSERT INTO price_minutes (minute_ms, sum_units, count)"
    " SELECT $1::bigint / 60000 * 60000, SUM(units), COUNT(*) FROM price_samples"
    " WHERE time_ms >= $1::bigint / 60000 * 60000 AND time_ms < $1::bigint / 60000 * 60000 + 60000"
    " HAVING COUNT(*) > 0"
    " ON CONFLICT (minute_ms) DO UPDATE SET sum_units = excluded.sum_units, count = excluded.count";

constexpr const char* samplesSql =
    "SELECT time_ms, units FROM price_samples WHERE time_ms BETWEEN $1 AND $2 ORDER BY time_ms";

constexpr const char* minutesSql =
    "SELECT minute_ms, sum_units, count FROM price_minutes WHERE minute_ms >= $1 AND minute_ms < $2"
    " ORDER BY minute_ms";

constexpr const char* newestSql =
    "SELECT time_ms, price_usd, source FROM price_samples ORDER BY time_ms DESC LIMIT 1";

// The history's work runs on one thread of the server.
constexpr std::size_t connections = 1;

}  // namespace

PostgresPriceHistory::PostgresPriceHistory(const std::string& conninfo, std::chrono::milliseconds period,
                                           std::chrono::milliseconds keepFor, ServerLog& log,
                                           const ServerClock& clock)
    : periodMs_(period.count()),
      keepForMs_(keepFor.count()),
      log_(log),
      clock_(clock),
      pool_(conninfo, connections,
            {{"history_insert", insertSql},
             {"history_prune", pruneSql},
             {"history_redo_cut_minute", redoCutMinuteSql},
             {"history_samples", samplesSql},
             {"history_minutes", minutesSql},
             {"history_newest", newestSql}},
            log, "price history") {
    // As the SQLite file does when opened: what aged while no server ran goes at once.
    prune();
}

bool PostgresPriceHistory::prune() {
    const std::string cutoff = std::to_string(clock_.unixMs() - keepForMs_);
    const auto pruned = pool_.run("history_prune", {cutoff});
    if (!pruned.ok()) {
        return false;
    }
    return pruned.affected() == 0 || pool_.run("history_redo_cut_minute", {cutoff}).ok();
}

bool PostgresPriceHistory::record(const PriceQuote& quote) {
    const auto units = PriceUnits::fromText(quote.priceUsd);
    if (!units) {
        log_.error("price history: " + quote.priceUsd + " is not a price the history can keep");
        return false;
    }
    const auto added =
        pool_.run("history_insert", {std::to_string(quote.timestampMs), quote.priceUsd, quote.source,
                                     std::to_string(periodMs_), std::to_string(*units)});
    if (!added.ok()) {
        return false;
    }
    if (added.count() == 0 || added.integer(0, 0) == 0) {
        return true;
    }
    return prune();
}

bool PostgresPriceHistory::readSamples(std::int64_t fromMs, std::int64_t toMs, PriceBuckets& buckets) {
    if (fromMs > toMs) {
        return true;
    }
    const auto rows = pool_.run("history_samples", {std::to_string(fromMs), std::to_string(toMs)});
    for (int row = 0; row < rows.count(); ++row) {
        buckets.add(rows.integer(row, 0), rows.integer(row, 1), 1);
    }
    return rows.ok();
}

std::optional<std::vector<PricePoint>> PostgresPriceHistory::averages(std::int64_t startMs,
                                                                      std::int64_t endMs,
                                                                      std::int64_t stepMs) {
    if (stepMs <= 0) {
        return std::nullopt;
    }
    const auto split = PriceBuckets::split(startMs, endMs, stepMs);
    PriceBuckets buckets(stepMs);
    if (!split.hasWhole()) {
        if (!readSamples(startMs, endMs, buckets)) {
            return std::nullopt;
        }
        return buckets.points();
    }
    if (!readSamples(startMs, split.wholeFrom - 1, buckets)) {
        return std::nullopt;
    }
    const auto minutes =
        pool_.run("history_minutes", {std::to_string(split.wholeFrom), std::to_string(split.wholeUntil)});
    if (!minutes.ok()) {
        return std::nullopt;
    }
    for (int row = 0; row < minutes.count(); ++row) {
        buckets.add(minutes.integer(row, 0), minutes.integer(row, 1), minutes.integer(row, 2));
    }
    if (!readSamples(split.wholeUntil, endMs, buckets)) {
        return std::nullopt;
    }
    return buckets.points();
}

std::optional<PriceQuote> PostgresPriceHistory::newest() {
    const auto rows = pool_.run("history_newest", {});
    if (!rows.ok() || rows.count() == 0) {
        return std::nullopt;
    }
    return PriceQuote{rows.text(0, 1), rows.text(0, 2), rows.integer(0, 0)};
}
