/*
 * Hands out a storage object only for a database whose schema has first been brought to this
 * server's version.
 */
#include "server/PostgresStorage.h"

#include "server/PostgresSchema.h"

std::unique_ptr<PostgresStorage> PostgresStorage::open(const std::string& conninfo,
                                                       std::chrono::milliseconds period,
                                                       std::chrono::milliseconds keepFor,
                                                       std::size_t saveConnections, ServerLog& log,
                                                       const ServerClock& clock) {
    if (!PostgresSchema::upgrade(conninfo, log)) {
        // The reason is already logged by upgrade(), so a null pointer is all the caller gets.
        return nullptr;
    }
    return std::unique_ptr<PostgresStorage>(
        new PostgresStorage(conninfo, period, keepFor, saveConnections, log, clock));
}
