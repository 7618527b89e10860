/*
 * Brings a database's tables up to this server's version in one transaction: take the lock, read
 * the stored version, run the missing steps, store the new version, commit. A failure on the way
 * rolls everything back, so the tables and the stored version change together or not at all.
 */
#include "server/PostgresSchema.h"

#include <libpq-fe.h>

#include <array>
#include <memory>

namespace {

// Each step brings the schema from its index to the next version; a newer server adds steps,
// never edits one that has shipped.
constexpr std::array<const char*, 1> migrations{
    // The prices as fetched with their PriceUnits, and each minute's sum beside them, as in the
    // SQLite file.
    "CREATE TABLE price_samples ("
    " time_ms BIGINT NOT NULL, price_usd TEXT NOT NULL, source TEXT NOT NULL, units BIGINT NOT NULL);"
    "CREATE INDEX price_samples_by_time ON price_samples (time_ms, units);"
    "CREATE TABLE price_minutes ("
    " minute_ms BIGINT PRIMARY KEY, sum_units BIGINT NOT NULL, count BIGINT NOT NULL);"
    "CREATE TABLE sync_codes ("
    " code_hash TEXT PRIMARY KEY, version BIGINT NOT NULL, used_ms BIGINT NOT NULL);"
    "CREATE INDEX sync_codes_by_use ON sync_codes (used_ms);"
    "CREATE TABLE sync_saves ("
    " code_hash TEXT NOT NULL REFERENCES sync_codes (code_hash) ON DELETE CASCADE,"
    " version BIGINT NOT NULL, save TEXT NOT NULL, level INTEGER NOT NULL, cash TEXT NOT NULL,"
    " btc TEXT NOT NULL, rebirths INTEGER NOT NULL, received_ms BIGINT NOT NULL,"
    " PRIMARY KEY (code_hash, version));",
};

// Any number, the same in every server: it names the lock of the schema's upgrade.
constexpr const char* lockSql = "SELECT pg_advisory_xact_lock(7201160)";

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result exec(PGconn* conn, const char* sql) {
    // PQexec accepts several statements in one string, which lets a migration step hold a whole
    // group of them.
    return Result(PQexec(conn, sql), &PQclear);
}

bool succeeded(const Result& result) {
    // A null result reads as a fatal error here, so callers need no check of their own.
    const auto status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

int PostgresSchema::current() {
    // The version is the number of steps, so appending one to the array raises it.
    return static_cast<int>(migrations.size());
}

bool PostgresSchema::upgrade(const std::string& conninfo, ServerLog& log) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        log.error(std::string("database: cannot connect to PostgreSQL: ") + PQerrorMessage(conn.get()));
        return false;
    }
    auto fail = [&](std::string_view what) {
        // The message is read before the ROLLBACK, which would replace it with its own outcome.
        log.error("database: " + std::string(what) + ": " + PQerrorMessage(conn.get()));
        exec(conn.get(), "ROLLBACK");
        return false;
    };
    // Quiet: "relation already exists, skipping" is no news.
    exec(conn.get(), "SET client_min_messages = warning");
    // The lock lasts until the transaction ends, by commit or rollback. It comes before the
    // CREATE, because two servers creating the same table at once can collide even with IF NOT
    // EXISTS. A server that waited here reads the version afterwards and so sees what the first
    // one committed.
    if (!succeeded(exec(conn.get(), "BEGIN")) || !succeeded(exec(conn.get(), lockSql)) ||
        !succeeded(exec(conn.get(), "CREATE TABLE IF NOT EXISTS tycoon_schema (version INTEGER NOT NULL)"))) {
        return fail("cannot lock the schema");
    }
    const Result found = exec(conn.get(), "SELECT version FROM tycoon_schema");
    if (!succeeded(found)) {
        return fail("cannot read the schema's version");
    }
    // No row means a new database, version 0.
    const int version = PQntuples(found.get()) > 0 ? std::atoi(PQgetvalue(found.get(), 0, 0)) : 0;
    if (version > current()) {
        log.error("database: its schema is version " + std::to_string(version) +
                  ", newer than this server's " + std::to_string(current()) +
                  "; start a server as new as the others");
        exec(conn.get(), "ROLLBACK");
        return false;
    }
    // From version 0 the loop runs migrations[0] and reaches version 1; a database already at 1
    // has no step left with the present single entry.
    for (auto step = static_cast<std::size_t>(version); step < migrations.size(); ++step) {
        if (!succeeded(exec(conn.get(), migrations[step]))) {
            return fail("cannot upgrade the schema to version " + std::to_string(step + 1));
        }
    }
    // The table holds one row, inserted on the first upgrade and updated from then on; when no
    // step ran, the update writes the same number again.
    const std::string stamp = version == 0
                                  ? "INSERT INTO tycoon_schema VALUES (" + std::to_string(current()) + ")"
                                  : "UPDATE tycoon_schema SET version = " + std::to_string(current());
    if (!succeeded(exec(conn.get(), stamp.c_str())) || !succeeded(exec(conn.get(), "COMMIT"))) {
        return fail("cannot note the schema's version");
    }
    return true;
}
