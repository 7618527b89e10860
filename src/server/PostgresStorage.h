// Both the price history and the synced games in one PostgreSQL database, so any number of
// servers behind a front share them. The schema is created or upgraded when it is opened.
#pragma once

#include "server/PostgresPriceHistory.h"
#include "server/PostgresSyncStore.h"
#include "server/ServerStorage.h"

#include <memory>

class PostgresStorage final : public ServerStorage {
public:
    // Nothing when the database cannot be reached or its schema is newer than this server's
    // (logged). `log` and `clock` must outlive the storage.
    static std::unique_ptr<PostgresStorage> open(const std::string& conninfo,
                                                 std::chrono::milliseconds period,
                                                 std::chrono::milliseconds keepFor,
                                                 std::size_t saveConnections, ServerLog& log,
                                                 const ServerClock& clock);

    PriceHistory& history() override { return history_; }
    SyncStore& saves() override { return saves_; }

private:
    PostgresStorage(const std::string& conninfo, std::chrono::milliseconds period,
                    std::chrono::milliseconds keepFor, std::size_t saveConnections, ServerLog& log,
                    const ServerClock& clock)
        : history_(conninfo, period, keepFor, log, clock), saves_(conninfo, saveConnections, log) {}

    PostgresPriceHistory history_;
    PostgresSyncStore saves_;
};
