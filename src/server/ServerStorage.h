// Everything the server keeps: the price history and the synced games, in one back end chosen at
// start (SQLite files of this machine, or one PostgreSQL database shared by several servers).
#pragma once

#include "server/PriceHistory.h"
#include "server/SyncStore.h"

class ServerStorage {
public:
    virtual ~ServerStorage() = default;

    virtual PriceHistory& history() = 0;
    virtual SyncStore& saves() = 0;
};
