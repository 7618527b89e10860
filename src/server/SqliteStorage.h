// The default back end: the price history and the synced games in two SQLite files of this
// machine, nothing to set up.
#pragma once

#include "server/ServerStorage.h"
#include "server/SqlitePriceHistory.h"
#include "server/SqliteSyncStore.h"

class SqliteStorage final : public ServerStorage {
public:
    // `log` and `clock` must outlive the storage.
    SqliteStorage(std::filesystem::path historyFile, std::chrono::milliseconds period,
                  std::chrono::milliseconds keepFor, std::filesystem::path savesFile, ServerLog& log,
                  const ServerClock& clock)
        : history_(std::move(historyFile), period, keepFor, log, clock), saves_(std::move(savesFile), log) {}

    PriceHistory& history() override { return history_; }
    SyncStore& saves() override { return saves_; }

private:
    SqlitePriceHistory history_;
    SqliteSyncStore saves_;
};
