/*
 * Stores each code's saves in two tables: one row per code holding its current version number, and
 * one row per version kept. Public calls take the mutex first, then have ensureOpen open the file,
 * bring its schema up to date and prepare the statements, which are reused until close. The number
 * in the code's row decides which save is the latest, so create and write change both tables
 * inside one transaction. A failed call is logged with SQLite's own message and reported through
 * the return value.
 */
#include "server/SqliteSyncStore.h"

#include "server/SqliteStatementUse.h"

#include <sqlite3.h>

#include <array>
#include <system_error>

namespace {

// Each step brings the schema from its index to the next version (PRAGMA user_version); a
// newer server adds steps, never edits one that has shipped.
constexpr std::array<const char*, 1> migrations{
    "CREATE TABLE sync_codes ("
    " code_hash TEXT PRIMARY KEY, version INTEGER NOT NULL, used_ms INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX sync_codes_by_use ON sync_codes (used_ms);"
    "CREATE TABLE sync_saves ("
    " code_hash TEXT NOT NULL REFERENCES sync_codes (code_hash) ON DELETE CASCADE,"
    " version INTEGER NOT NULL, save TEXT NOT NULL, level INTEGER NOT NULL, cash TEXT NOT NULL,"
    " btc TEXT NOT NULL, rebirths INTEGER NOT NULL, received_ms INTEGER NOT NULL,"
    " PRIMARY KEY (code_hash, version)) WITHOUT ROWID;",
};

// A code already present inserts nothing and still ends in SQLITE_DONE, so create tells the two
// cases apart by the count of changed rows.
constexpr const char* insertCodeSql =
    "INSERT INTO sync_codes (code_hash, version, used_ms) VALUES (?1, 1, ?2) ON CONFLICT DO NOTHING";
constexpr const char* insertSaveSql =
    "INSERT INTO sync_saves (code_hash, version, save, level, cash, btc, rebirths, received_ms)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
// The join on c.version picks the one save the code's row points at, so the result is one row or,
// for an unknown code, none.
constexpr const char* latestSql =
    "SELECT c.version, s.save, s.level, s.cash, s.btc, s.rebirths, s.received_ms FROM sync_codes c"
    " JOIN sync_saves s ON s.code_hash = c.code_hash AND s.version = c.version WHERE c.code_hash = ?1";
// A read is a use; the row is written at most once a day for it.
constexpr const char* touchSql =
    "UPDATE sync_codes SET used_ms = ?2 WHERE code_hash = ?1 AND used_ms < ?2 - 86400000";
// Compares and advances in one statement: with version 4 stored, a base of 4 stores and returns 5,
// while a base of 3 matches no row and returns nothing.
constexpr const char* bumpSql =
    "UPDATE sync_codes SET version = version + 1, used_ms = ?3 WHERE code_hash = ?1 AND version = ?2"
    " RETURNING version";
// The bound is inclusive. If five versions were kept, writing version 12 would pass 7 and leave 8
// to 12.
constexpr const char* pruneSql = "DELETE FROM sync_saves WHERE code_hash = ?1 AND version <= ?2";
constexpr const char* versionsSql = "SELECT version FROM sync_saves WHERE code_hash = ?1 ORDER BY version";
// Names only the code's row; its saves go through ON DELETE CASCADE, which SQLite obeys only on a
// connection that has foreign_keys turned on, as ensureOpen does.
constexpr const char* forgetSql = "DELETE FROM sync_codes WHERE code_hash = ?1";
// Strictly less than: a code last used exactly at the cutoff stays.
constexpr const char* forgetUnusedSql = "DELETE FROM sync_codes WHERE used_ms < ?1";

// SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* statement, int index) {
    // The text is fetched before its byte count, since this call may convert the value and so
    // change its length. The pointer lasts only until the statement is stepped or reset, hence the
    // copy.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index)))
               : std::string();
}

}  // namespace

// The pointers start null so that a set prepared only in part can still be destroyed: finalizing a
// null statement does nothing.
struct SqliteSyncStore::Statements {
    sqlite3_stmt* insertCode = nullptr;
    sqlite3_stmt* insertSave = nullptr;
    sqlite3_stmt* latest = nullptr;
    sqlite3_stmt* touch = nullptr;
    sqlite3_stmt* bump = nullptr;
    sqlite3_stmt* prune = nullptr;
    sqlite3_stmt* versions = nullptr;
    sqlite3_stmt* forget = nullptr;
    sqlite3_stmt* forgetUnused = nullptr;

    // The one list that both preparing and finalizing walk. A new statement has to be added here
    // as well as to the fields, or it stays null.
    auto all() {
        return std::array{std::pair{insertCodeSql, &insertCode},
                          std::pair{insertSaveSql, &insertSave},
                          std::pair{latestSql, &latest},
                          std::pair{touchSql, &touch},
                          std::pair{bumpSql, &bump},
                          std::pair{pruneSql, &prune},
                          std::pair{versionsSql, &versions},
                          std::pair{forgetSql, &forget},
                          std::pair{forgetUnusedSql, &forgetUnused}};
    }

    ~Statements() {
        for (auto [sql, statement] : all()) {
            sqlite3_finalize(*statement);
        }
    }
};

SqliteSyncStore::SqliteSyncStore(std::filesystem::path file, ServerLog& log)
    : file_(std::move(file)), log_(log) {}

SqliteSyncStore::~SqliteSyncStore() {
    close();
}

SyncStore::Result SqliteSyncStore::create(const std::string& codeHash, const SyncSave& save) {
    std::lock_guard lock(mutex_);
    // BEGIN IMMEDIATE takes the write lock at once, so no other connection can write between the
    // steps that follow.
    if (!ensureOpen() || !exec("BEGIN IMMEDIATE")) {
        return {};
    }
    bool added = false;
    {
        sqlite3_stmt* insert = statements_->insertCode;
        const SqliteStatementUse use(insert);
        bindText(insert, 1, codeHash);
        sqlite3_bind_int64(insert, 2, save.receivedMs);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            // Logged before the rollback, because SQLite's message describes the latest call on
            // the connection.
            fail("cannot create a code");
            exec("ROLLBACK");
            return {};
        }
        added = sqlite3_changes(db_) > 0;
    }
    // The code exists already. The rollback has no change to undo but ends the transaction and
    // frees the write lock.
    if (!added) {
        exec("ROLLBACK");
        return {Outcome::taken, std::nullopt};
    }
    // The code's row goes in first because the save refers to it. The version bound here must
    // equal the 1 written in insertCodeSql, or latestSql would find no save for the code.
    sqlite3_stmt* insert = statements_->insertSave;
    const SqliteStatementUse use(insert);
    bindText(insert, 1, codeHash);
    sqlite3_bind_int64(insert, 2, 1);
    bindText(insert, 3, save.text);
    sqlite3_bind_int(insert, 4, save.summary.level);
    bindText(insert, 5, save.summary.cash);
    bindText(insert, 6, save.summary.btc);
    sqlite3_bind_int(insert, 7, save.summary.rebirths);
    sqlite3_bind_int64(insert, 8, save.receivedMs);
    if (sqlite3_step(insert) != SQLITE_DONE || !exec("COMMIT")) {
        fail("cannot keep a new code's save");
        exec("ROLLBACK");
        return {};
    }
    return {Outcome::done, SyncVersion{1, save}};
}

SyncStore::Result SqliteSyncStore::latest(const std::string& codeHash, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    if (!ensureOpen()) {
        return {};
    }
    bool failed = false;
    auto found = readLatest(codeHash, failed);
    if (failed) {
        return {};
    }
    if (!found) {
        return {Outcome::missing, std::nullopt};
    }
    sqlite3_stmt* touch = statements_->touch;
    const SqliteStatementUse use(touch);
    bindText(touch, 1, codeHash);
    sqlite3_bind_int64(touch, 2, nowMs);
    // A code already used within the last day changes no row and still gives SQLITE_DONE, so this
    // branch is for real errors only.
    if (sqlite3_step(touch) != SQLITE_DONE) {
        // The save is read all the same; only its last use is a day behind.
        fail("cannot note a code's use");
    }
    return {Outcome::done, std::move(found)};
}

// Accepts a save only if baseVersion is still the stored version, so two devices that start from
// the same version cannot silently overwrite each other. The first gets the next number; the
// second gets Outcome::stale with the save that won.
SyncStore::Result SqliteSyncStore::write(const std::string& codeHash, std::int64_t baseVersion,
                                         const SyncSave& save) {
    std::lock_guard lock(mutex_);
    if (!ensureOpen() || !exec("BEGIN IMMEDIATE")) {
        return {};
    }
    std::optional<std::int64_t> version;
    {
        sqlite3_stmt* bump = statements_->bump;
        const SqliteStatementUse use(bump);
        bindText(bump, 1, codeHash);
        sqlite3_bind_int64(bump, 2, baseVersion);
        sqlite3_bind_int64(bump, 3, save.receivedMs);
        const int code = sqlite3_step(bump);
        if (code == SQLITE_ROW) {
            version = sqlite3_column_int64(bump, 0);
            sqlite3_step(bump);  // to its end, so the update is complete
        } else if (code != SQLITE_DONE) {
            fail("cannot write a save");
            exec("ROLLBACK");
            return {};
        }
    }
    // No row matched: the code is unknown or has moved on. The transaction is ended first, then a
    // plain read tells which: a result means stale, none means missing.
    if (!version) {
        exec("ROLLBACK");
        bool failed = false;
        auto current = readLatest(codeHash, failed);
        if (failed) {
            return {};
        }
        return current ? Result{Outcome::stale, std::move(current)} : Result{Outcome::missing, std::nullopt};
    }
    bool ok = false;
    {
        sqlite3_stmt* insert = statements_->insertSave;
        const SqliteStatementUse use(insert);
        bindText(insert, 1, codeHash);
        sqlite3_bind_int64(insert, 2, *version);
        bindText(insert, 3, save.text);
        sqlite3_bind_int(insert, 4, save.summary.level);
        bindText(insert, 5, save.summary.cash);
        bindText(insert, 6, save.summary.btc);
        sqlite3_bind_int(insert, 7, save.summary.rebirths);
        sqlite3_bind_int64(insert, 8, save.receivedMs);
        ok = sqlite3_step(insert) == SQLITE_DONE;
    }
    // Pruning shares the transaction with the insert, so old versions go only if the new one is
    // kept. While *version is not above versionsKept the bound is zero or less and nothing is
    // deleted.
    if (ok) {
        sqlite3_stmt* prune = statements_->prune;
        const SqliteStatementUse use(prune);
        bindText(prune, 1, codeHash);
        sqlite3_bind_int64(prune, 2, *version - versionsKept);
        ok = sqlite3_step(prune) == SQLITE_DONE;
    }
    if (!ok || !exec("COMMIT")) {
        fail("cannot write a save");
        exec("ROLLBACK");
        return {};
    }
    return {Outcome::done, SyncVersion{*version, save}};
}

// An unknown code gives an empty list; nullopt means the file could not be read. The versions come
// in ascending order.
std::optional<std::vector<std::int64_t>> SqliteSyncStore::versions(const std::string& codeHash) {
    std::lock_guard lock(mutex_);
    if (!ensureOpen()) {
        return std::nullopt;
    }
    sqlite3_stmt* select = statements_->versions;
    const SqliteStatementUse use(select);
    bindText(select, 1, codeHash);
    std::vector<std::int64_t> found;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        found.push_back(sqlite3_column_int64(select, 0));
    }
    // The loop also ends on an error, and the partial list is then dropped rather than returned as
    // if complete.
    if (code != SQLITE_DONE) {
        fail("cannot list a code's versions");
        return std::nullopt;
    }
    return found;
}

SyncStore::Outcome SqliteSyncStore::forget(const std::string& codeHash) {
    std::lock_guard lock(mutex_);
    if (!ensureOpen()) {
        return Outcome::failed;
    }
    sqlite3_stmt* forget = statements_->forget;
    const SqliteStatementUse use(forget);
    bindText(forget, 1, codeHash);
    if (sqlite3_step(forget) != SQLITE_DONE) {
        fail("cannot forget a code");
        return Outcome::failed;
    }
    // Rows deleted by the cascade are not counted by sqlite3_changes, so this is 1 for a known
    // code and 0 for an unknown one.
    return sqlite3_changes(db_) > 0 ? Outcome::done : Outcome::missing;
}

std::optional<std::int64_t> SqliteSyncStore::forgetUnusedSince(std::int64_t cutoffMs) {
    std::lock_guard lock(mutex_);
    if (!ensureOpen()) {
        return std::nullopt;
    }
    sqlite3_stmt* forget = statements_->forgetUnused;
    const SqliteStatementUse use(forget);
    sqlite3_bind_int64(forget, 1, cutoffMs);
    if (sqlite3_step(forget) != SQLITE_DONE) {
        fail("cannot forget unused codes");
        return std::nullopt;
    }
    // Counts the codes forgotten, not the saves that went with them.
    return sqlite3_changes(db_);
}

// The caller holds the mutex and has the file open. `failed` is only ever set to true, so it must
// come in false; nullopt with it still false means there is no such code.
std::optional<SyncVersion> SqliteSyncStore::readLatest(const std::string& codeHash, bool& failed) {
    sqlite3_stmt* select = statements_->latest;
    const SqliteStatementUse use(select);
    bindText(select, 1, codeHash);
    const int code = sqlite3_step(select);
    if (code == SQLITE_DONE) {
        return std::nullopt;
    }
    if (code != SQLITE_ROW) {
        fail("cannot read a save");
        failed = true;
        return std::nullopt;
    }
    // The column numbers follow the order of the SELECT list in latestSql and must change with it.
    SyncVersion found;
    found.version = sqlite3_column_int64(select, 0);
    found.save.text = columnText(select, 1);
    found.save.summary.level = sqlite3_column_int(select, 2);
    found.save.summary.cash = columnText(select, 3);
    found.save.summary.btc = columnText(select, 4);
    found.save.summary.rebirths = sqlite3_column_int(select, 5);
    found.save.receivedMs = sqlite3_column_int64(select, 6);
    return found;
}

// An open db_ means the whole setup succeeded: failures after the open go through close, which
// sets it back to null, so the next call starts over.
bool SqliteSyncStore::ensureOpen() {
    if (db_ != nullptr) {
        return true;
    }
    const std::string name = file_.string();
    std::error_code error;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), error);
        if (error) {
            log_.error("synced games: cannot make the folder of " + name + ": " + error.message());
            return false;
        }
    }
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; it supplies the message
        // here and must still be closed.
        fail("cannot open the file");
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    // WAL: readers never wait for the writer. FULL: a write answered is on the disk, whatever
    // happens to the machine next.
    if (!exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;")) {
        close();
        return false;
    }
    sqlite3_stmt* check = nullptr;
    // Stays -1 if the version cannot be read, which the range check below refuses. A new file
    // reads as 0.
    int version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        version = sqlite3_column_int(check, 0);
    }
    sqlite3_finalize(check);
    if (version < 0 || version > static_cast<int>(migrations.size())) {
        log_.error("synced games: " + name + " is of a schema this server does not know (" +
                   std::to_string(version) + "); left as it is");
        close();
        return false;
    }
    for (auto step = static_cast<std::size_t>(version); step < migrations.size(); ++step) {
        const std::string bump = "PRAGMA user_version=" + std::to_string(step + 1);
        if (!exec("BEGIN IMMEDIATE")) {
            close();
            return false;
        }
        // The tables and the version number are committed together, so an interrupted step leaves
        // the old schema with its old number and can be run again.
        if (!exec(migrations[step]) || !exec(bump.c_str()) || !exec("COMMIT")) {
            exec("ROLLBACK");
            close();
            return false;
        }
    }
    auto statements = std::make_unique<Statements>();
    for (auto [sql, statement] : statements->all()) {
        if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK) {
            fail("cannot set up the file");
            close();
            return false;
        }
    }
    statements_ = std::move(statements);
    return true;
}

void SqliteSyncStore::close() {
    // Statements go before the connection, since sqlite3_close refuses to close while prepared
    // ones remain.
    statements_.reset();
    if (db_ != nullptr) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

// Runs one or more statements parted by semicolons, stopping at the first that fails; rows they
// return are ignored. Needs an open db_.
bool SqliteSyncStore::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("cannot run \"" + std::string(sql).substr(0, 40) + "\"");
        return false;
    }
    return true;
}

// Call it right after the failing call and before close, while db_ still holds that call's
// message.
void SqliteSyncStore::fail(std::string_view what) {
    log_.error("synced games: " + std::string(what) + " in " + file_.string() + ": " +
               (db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open"));
}
