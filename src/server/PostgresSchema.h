// The tables of the price history and the synced games in PostgreSQL, versioned: each server
// brings the schema to its own version at start, under a lock, so servers starting together
// upgrade it once, and a server older than the schema refuses to start rather than misread it.
#pragma once

#include "server/ServerLog.h"

#include <string>

namespace PostgresSchema {

// The version this server writes and reads.
int current();

// Creates or upgrades the schema; false, logged, when the database cannot be reached or is newer.
bool upgrade(const std::string& conninfo, ServerLog& log);

}  // namespace PostgresSchema
