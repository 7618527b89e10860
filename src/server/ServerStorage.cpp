#include "server/ServerStorage.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <algorithm>

namespace {

// With no cache period every request would be a round: the history keeps one price a second at most.
constexpr std::chrono::milliseconds shortestHistoryPeriod{1000};

// Connections of one server to PostgreSQL for the synced games: one per thread that waits for them.
constexpr std::size_t saveConnections = 4;

}  // namespace

std::unique_ptr<ServerStorage> ServerStorage::open(const ServerOptions& options, ServerLog& log,
                                                   const ServerClock& clock) {
    const auto period = std::max(options.cacheFor, shortestHistoryPeriod);
    const auto keepFor = std::chrono::hours(24) * options.historyDays;
    if (!options.database.empty()) {
        return PostgresStorage::open(options.database, period, keepFor, saveConnections, log, clock);
    }
    return std::make_unique<SqliteStorage>(options.historyFile, period, keepFor, options.savesFileOrDefault(),
                                           log, clock);
}
