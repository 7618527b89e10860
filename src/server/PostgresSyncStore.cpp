/*
 * Runs each operation on synced games as a named prepared statement through the pool, passing the
 * values as text in the order of the statement's $ numbers. The SQL makes the decisions: a create,
 * read or write that returns no row met a taken hash, an unknown code or a moved version. A run
 * that fails is checked first and reported apart from those cases, so a database fault never looks
 * like a missing code. Only a refused write goes on to a second statement, to tell the caller what
 * is stored now.
 */
#include "server/PostgresSyncStore.h"

namespace {

// The code and its first version together; nothing when the hash is in use already.
constexpr const char* createSql =
    "WITH code AS (INSERT INTO sync_codes (code_hash, version, used_ms) VALUES ($1, 1, $2)"
    " ON CONFLICT DO NOTHING RETURNING code_hash)"
    " INSERT INTO sync_saves (code_hash, version, save, level, cash, btc, rebirths, received_ms)"
    " SELECT code_hash, 1, $3, $4, $5, $6, $7, $2 FROM code RETURNING version";

// The join on c.version picks the current save among those kept. versionOf reads the columns by
// position, so their order must stay the same here and in latestSql.
constexpr const char* selectLatest =
    "SELECT c.version, s.save, s.level, s.cash, s.btc, s.rebirths, s.received_ms FROM sync_codes c"
    " JOIN sync_saves s ON s.code_hash = c.code_hash AND s.version = c.version WHERE c.code_hash = $1";

// A read is a use; the row is written at most once a day for it.
constexpr const char* latestSql =
    "WITH touched AS (UPDATE sync_codes SET used_ms = $2 WHERE code_hash = $1 AND used_ms < $2::bigint - "
    "86400000)"
    " SELECT c.version, s.save, s.level, s.cash, s.btc, s.rebirths, s.received_ms FROM sync_codes c"
    " JOIN sync_saves s ON s.code_hash = c.code_hash AND s.version = c.version WHERE c.code_hash = $1";

// The version moves only from the one the client saw: the row's lock makes a second server's same
// write wait, then find the version moved, and add nothing. The oldest versions go in the same
// statement.
constexpr const char* writeSql =
    "WITH bumped AS (UPDATE sync_codes SET version = version + 1, used_ms = $3"
    "  WHERE code_hash = $1 AND version = $2 RETURNING version),"
    " added AS (INSERT INTO sync_saves (code_hash, version, save, level, cash, btc, rebirths, received_ms)"
    "  SELECT $1, version, $4, $5, $6, $7, $8, $3 FROM bumped RETURNING version),"
    " pruned AS (DELETE FROM sync_saves s USING bumped b WHERE s.code_hash = $1 AND s.version <= b.version - "
    "$9)"
    " SELECT version FROM added";

constexpr const char* versionsSql = "SELECT version FROM sync_saves WHERE code_hash = $1 ORDER BY version";
constexpr const char* forgetSql = "DELETE FROM sync_codes WHERE code_hash = $1";
constexpr const char* forgetUnusedSql = "DELETE FROM sync_codes WHERE used_ms < $1";

// The methods pass these names to run, so a name changed here must change there too.
std::vector<PgPool::Statement> statements() {
    return {{"sync_create", createSql},
            {"sync_peek", selectLatest},
            {"sync_latest", latestSql},
            {"sync_write", writeSql},
            {"sync_versions", versionsSql},
            {"sync_forget", forgetSql},
            {"sync_forget_unused", forgetUnusedSql}};
}

// Reads row 0 without checking that there is one, so callers must rule out an empty result first.
SyncVersion versionOf(const PgPool::Rows& rows) {
    SyncVersion found;
    found.version = rows.integer(0, 0);
    found.save.text = rows.text(0, 1);
    found.save.summary.level = static_cast<std::int32_t>(rows.integer(0, 2));
    found.save.summary.cash = rows.text(0, 3);
    found.save.summary.btc = rows.text(0, 4);
    found.save.summary.rebirths = static_cast<std::int32_t>(rows.integer(0, 5));
    found.save.receivedMs = rows.integer(0, 6);
    return found;
}

}  // namespace

PostgresSyncStore::PostgresSyncStore(const std::string& conninfo, std::size_t connections, ServerLog& log)
    : pool_(conninfo, connections, statements(), log, "synced games") {}

SyncStore::Result PostgresSyncStore::create(const std::string& codeHash, const SyncSave& save) {
    const auto rows = pool_.run("sync_create", {codeHash, std::to_string(save.receivedMs), save.text,
                                                std::to_string(save.summary.level), save.summary.cash,
                                                save.summary.btc, std::to_string(save.summary.rebirths)});
    // A default Result stands for the failed run, with no version in it.
    if (!rows.ok()) {
        return {};
    }
    // On a conflict the first INSERT returns nothing, so the second has no row to select from and
    // the existing save stays untouched.
    if (rows.count() == 0) {
        return {Outcome::taken, std::nullopt};
    }
    return {Outcome::done, SyncVersion{1, save}};
}

// The touch and the read are one statement, and PostgreSQL runs the UPDATE although the SELECT
// never refers to it. With nowMs 200000000 the limit is 113600000: a used_ms of 100000000 is moved
// up, one of 150000000 is left alone.
SyncStore::Result PostgresSyncStore::latest(const std::string& codeHash, std::int64_t nowMs) {
    const auto rows = pool_.run("sync_latest", {codeHash, std::to_string(nowMs)});
    if (!rows.ok()) {
        return {};
    }
    if (rows.count() == 0) {
        return {Outcome::missing, std::nullopt};
    }
    return {Outcome::done, versionOf(rows)};
}

// Reads without moving used_ms, so a refused write does not count as a use. A row found is
// reported as stale because write calls this only after its condition failed.
SyncStore::Result PostgresSyncStore::peek(const std::string& codeHash) {
    const auto rows = pool_.run("sync_peek", {codeHash});
    if (!rows.ok()) {
        return {};
    }
    if (rows.count() == 0) {
        return {Outcome::missing, std::nullopt};
    }
    return {Outcome::stale, versionOf(rows)};
}

SyncStore::Result PostgresSyncStore::write(const std::string& codeHash, std::int64_t baseVersion,
                                           const SyncSave& save) {
    // The new version is baseVersion + 1, and pruning counts back from it: were versionsKept 5, a
    // write on version 7 would add 8 and delete 3 and older, leaving 4 to 8.
    const auto rows = pool_.run(
        "sync_write", {codeHash, std::to_string(baseVersion), std::to_string(save.receivedMs), save.text,
                       std::to_string(save.summary.level), save.summary.cash, save.summary.btc,
                       std::to_string(save.summary.rebirths), std::to_string(versionsKept)});
    if (!rows.ok()) {
        return {};
    }
    // The peek is a separate statement, so it may see a version newer than the one that refused
    // the write.
    if (rows.count() == 0) {
        // Nothing written: the version had moved on, or there is no such code.
        return peek(codeHash);
    }
    return {Outcome::done, SyncVersion{rows.integer(0, 0), save}};
}

std::optional<std::vector<std::int64_t>> PostgresSyncStore::versions(const std::string& codeHash) {
    const auto rows = pool_.run("sync_versions", {codeHash});
    if (!rows.ok()) {
        return std::nullopt;
    }
    // An unknown code gives an empty list, while nullopt is kept for a failed run.
    std::vector<std::int64_t> found;
    for (int row = 0; row < rows.count(); ++row) {
        found.push_back(rows.integer(row, 0));
    }
    return found;
}

SyncStore::Outcome PostgresSyncStore::forget(const std::string& codeHash) {
    const auto rows = pool_.run("sync_forget", {codeHash});
    if (!rows.ok()) {
        return Outcome::failed;
    }
    // The DELETE returns no rows, so the affected count tells whether the code existed.
    return rows.affected() > 0 ? Outcome::done : Outcome::missing;
}

// A code used exactly at the cutoff stays. Since reads move used_ms at most once a day, it can
// trail the last read by up to a day.
std::optional<std::int64_t> PostgresSyncStore::forgetUnusedSince(std::int64_t cutoffMs) {
    const auto rows = pool_.run("sync_forget_unused", {std::to_string(cutoffMs)});
    if (!rows.ok()) {
        return std::nullopt;
    }
    return rows.affected();
}
