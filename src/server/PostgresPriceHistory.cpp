#include "server/PostgresPriceHistory.h"

#include <cstdlib>

namespace {

// The newest row less than a period old stops the insert. Two servers whose rounds end at the same
// moment may each keep theirs (each statement sees only what was committed when it began): two
// prices a few milliseconds apart, which averages the same.
constexpr const char* insertSql =
    "INSERT INTO price_samples (time_ms, price_usd, source) SELECT $1, $2, $3"
    " WHERE NOT EXISTS (SELECT 1 FROM price_samples WHERE time_ms > $1::bigint - $4::bigint AND time_ms <= $1)";

constexpr const char* pruneSql = "DELETE FROM price_samples WHERE time_ms < $1";

constexpr const char* averagesSql =
    "SELECT time_ms / $3 * $3 AS bucket, AVG(price_usd::double precision) FROM price_samples"
    " WHERE time_ms BETWEEN $1 AND $2 GROUP BY bucket ORDER BY bucket";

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
      clock_(clock),
      pool_(conninfo, connections,
            {{"history_insert", insertSql},
             {"history_prune", pruneSql},
             {"history_averages", averagesSql},
             {"history_newest", newestSql}},
            log, "price history") {}

bool PostgresPriceHistory::record(const PriceQuote& quote) {
    const auto added = pool_.run("history_insert", {std::to_string(quote.timestampMs), quote.priceUsd,
                                                    quote.source, std::to_string(periodMs_)});
    if (!added.ok()) {
        return false;
    }
    if (added.affected() > 0) {
        return pool_.run("history_prune", {std::to_string(clock_.unixMs() - keepForMs_)}).ok();
    }
    return true;
}

std::optional<std::vector<PricePoint>> PostgresPriceHistory::averages(std::int64_t startMs, std::int64_t endMs,
                                                                      std::int64_t stepMs) {
    if (stepMs <= 0) {
        return std::nullopt;
    }
    const auto rows = pool_.run("history_averages",
                                {std::to_string(startMs), std::to_string(endMs), std::to_string(stepMs)});
    if (!rows.ok()) {
        return std::nullopt;
    }
    std::vector<PricePoint> points;
    for (int row = 0; row < rows.count(); ++row) {
        points.push_back({rows.integer(row, 0), std::strtod(rows.text(row, 1).c_str(), nullptr)});
    }
    return points;
}

std::optional<PriceQuote> PostgresPriceHistory::newest() {
    const auto rows = pool_.run("history_newest", {});
    if (!rows.ok() || rows.count() == 0) {
        return std::nullopt;
    }
    return PriceQuote{rows.text(0, 1), rows.text(0, 2), rows.integer(0, 0)};
}
