// Everything the server keeps: the price history and the synced games, in one back end chosen at
// start (SQLite files of this machine, or one PostgreSQL database shared by several servers).
#pragma once

#include "server/PriceHistory.h"
#include "server/ServerClock.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SyncStore.h"

#include <memory>

class ServerStorage {
public:
    virtual ~ServerStorage() = default;

    // PostgreSQL when the options name a database (its schema created or upgraded; nothing, logged,
    // when it cannot be), else the SQLite files they name. `log` and `clock` must outlive it.
    static std::unique_ptr<ServerStorage> open(const ServerOptions& options, ServerLog& log,
                                               const ServerClock& clock);

    virtual PriceHistory& history() = 0;
    virtual SyncStore& saves() = 0;
};
