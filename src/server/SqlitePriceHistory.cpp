#include "server/SqlitePriceHistory.h"

#include "server/PriceBuckets.h"
#include "server/PriceUnits.h"
#include "server/SqliteStatementUse.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <system_error>

namespace {

// Each price as fetched, and each minute's sum and count beside them, written in the same
// transaction: a long range reads a row per minute (a month at h1, 43,200), only the minutes it cuts
// at its ends come from the prices themselves. The sums are in PriceUnits, so they are exact and a
// range's average is the same whichever way it is read.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS price_samples ("
    " time_ms INTEGER NOT NULL, price_usd TEXT NOT NULL, source TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS price_samples_by_time ON price_samples (time_ms, price_usd);"
    "CREATE TABLE IF NOT EXISTS price_minutes (minute_ms INTEGER PRIMARY KEY,"
    // An overflowing sum would turn into a float in SQLite: refused instead.
    " sum_units INTEGER NOT NULL CHECK (typeof(sum_units) = 'integer'), count INTEGER NOT NULL);";

constexpr const char* hasMinutesSql =
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'price_minutes'";

// A file from before the minutes were kept gets them from its rows, once.
constexpr const char* fillMinutesSql =
    "INSERT INTO price_minutes (minute_ms, sum_units, count)"
    " SELECT time_ms / 60000 * 60000, SUM(price_units(price_usd)), COUNT(price_units(price_usd))"
    " FROM price_samples GROUP BY 1 HAVING COUNT(price_units(price_usd)) > 0";

// The newest row less than a period old stops the insert, in the same statement, so two servers
// sharing the file still keep one row per period.
constexpr const char* insertSql =
    "INSERT INTO price_samples (time_ms, price_usd, source) SELECT ?1, ?2, ?3"
    " WHERE NOT EXISTS (SELECT 1 FROM price_samples WHERE time_ms > ?1 - ?4 AND time_ms <= ?1)";

constexpr const char* addToMinuteSql =
    "INSERT INTO price_minutes (minute_ms, sum_units, count) VALUES (?1 / 60000 * 60000, ?2, 1)"
    " ON CONFLICT (minute_ms) DO UPDATE SET sum_units = sum_units + excluded.sum_units, count = count + 1";

constexpr const char* pruneSql = "DELETE FROM price_samples WHERE time_ms < ?1";

// The minute the retention cuts keeps the sum of the rows left in it.
constexpr const char* pruneMinutesSql = "DELETE FROM price_minutes WHERE minute_ms <= ?1 / 60000 * 60000";
constexpr const char* redoCutMinuteSql =
    "INSERT INTO price_minutes (minute_ms, sum_units, count)"
    " SELECT ?1 / 60000 * 60000, SUM(price_units(price_usd)), COUNT(price_units(price_usd))"
    " FROM price_samples WHERE time_ms >= ?1 / 60000 * 60000 AND time_ms < ?1 / 60000 * 60000 + 60000"
    " HAVING COUNT(price_units(price_usd)) > 0";

constexpr const char* samplesSql =
    "SELECT time_ms, price_units(price_usd) FROM price_samples WHERE time_ms BETWEEN ?1 AND ?2 ORDER BY "
    "time_ms";

constexpr const char* minutesSql =
    "SELECT minute_ms, sum_units, count FROM price_minutes WHERE minute_ms >= ?1 AND minute_ms < ?2"
    " ORDER BY minute_ms";

// Companion files that belong to the database and go aside with it.
constexpr std::array<const char*, 4> companions{"", "-journal", "-wal", "-shm"};

bool isDamage(int code) {
    // Extended result codes keep the primary code in their low byte: 267 & 0xff = 11,
    // SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// price_units(text) in SQL: the price in PriceUnits, NULL for what is not a price.
void priceUnitsFunction(sqlite3_context* context, int, sqlite3_value** args) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const auto units = text == nullptr ? std::nullopt
                                       : PriceUnits::fromText(std::string_view(
                                             text, static_cast<std::size_t>(sqlite3_value_bytes(args[0]))));
    if (units) {
        sqlite3_result_int64(context, *units);
    } else {
        sqlite3_result_null(context);
    }
}

// Runs a statement that returns no rows with int64 parameters; its result code.
int run(sqlite3_stmt* statement, std::initializer_list<std::int64_t> values) {
    const SqliteStatementUse use(statement);
    int at = 1;
    for (const std::int64_t value : values) {
        sqlite3_bind_int64(statement, at++, value);
    }
    return sqlite3_step(statement);
}

}  // namespace

struct SqlitePriceHistory::Statements {
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* addToMinute = nullptr;
    sqlite3_stmt* prune = nullptr;
    sqlite3_stmt* pruneMinutes = nullptr;
    sqlite3_stmt* redoCutMinute = nullptr;
    sqlite3_stmt* samples = nullptr;
    sqlite3_stmt* minutes = nullptr;

    ~Statements() {
        for (sqlite3_stmt* statement :
             {insert, addToMinute, prune, pruneMinutes, redoCutMinute, samples, minutes}) {
            sqlite3_finalize(statement);
        }
    }
};

SqlitePriceHistory::SqlitePriceHistory(std::filesystem::path file, std::chrono::milliseconds period,
                                       std::chrono::milliseconds keepFor, ServerLog& log,
                                       const ServerClock& clock)
    : file_(std::move(file)),
      periodMs_(period.count()),
      keepForMs_(keepFor.count()),
      log_(log),
      clock_(clock) {}

SqlitePriceHistory::~SqlitePriceHistory() {
    close();
}

bool SqlitePriceHistory::record(const PriceQuote& quote) {
    try {
        std::lock_guard lock(mutex_);
        const auto units = PriceUnits::fromText(quote.priceUsd);
        if (!units) {
            log_.error("price history: " + quote.priceUsd + " is not a price the history can keep");
            return false;
        }
        if (db_ != nullptr && !stillTheOpenFile()) {
            close();
        }
        if (!ensureOpen()) {
            return false;
        }
        return inTransaction("cannot record the price", [&] {
            sqlite3_stmt* insert = statements_->insert;
            const SqliteStatementUse use(insert);
            sqlite3_bind_int64(insert, 1, quote.timestampMs);
            sqlite3_bind_text(insert, 2, quote.priceUsd.data(), static_cast<int>(quote.priceUsd.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, quote.source.data(), static_cast<int>(quote.source.size()),
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, periodMs_);
            if (const int code = sqlite3_step(insert); code != SQLITE_DONE) {
                return code;
            }
            if (sqlite3_changes(db_) == 0) {
                return SQLITE_DONE;
            }
            if (const int code = run(statements_->addToMinute, {quote.timestampMs, *units});
                code != SQLITE_DONE) {
                return code;
            }
            return pruneRows();
        });
    } catch (const std::exception& error) {
        log_.error(std::string("price history: cannot record the price: ") + error.what());
        return false;
    }
}

std::optional<std::vector<PricePoint>> SqlitePriceHistory::averages(std::int64_t startMs, std::int64_t endMs,
                                                                    std::int64_t stepMs) {
    std::lock_guard lock(mutex_);
    if (stepMs <= 0 || !ensureOpen()) {
        return std::nullopt;
    }
    // The whole minutes inside the range come from their sums; a bucket of whole minutes can take
    // them. Any other range or step reads the prices alone.
    const auto split = PriceBuckets::split(startMs, endMs, stepMs);
    PriceBuckets buckets(stepMs);
    int code = SQLITE_DONE;
    if (!split.hasWhole()) {
        code = readSamples(startMs, endMs, buckets);
    } else {
        code = readSamples(startMs, split.wholeFrom - 1, buckets);
        if (code == SQLITE_DONE) {
            sqlite3_stmt* select = statements_->minutes;
            const SqliteStatementUse use(select);
            sqlite3_bind_int64(select, 1, split.wholeFrom);
            sqlite3_bind_int64(select, 2, split.wholeUntil);
            while ((code = sqlite3_step(select)) == SQLITE_ROW) {
                buckets.add(sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1),
                            sqlite3_column_int64(select, 2));
            }
        }
        if (code == SQLITE_DONE) {
            code = readSamples(split.wholeUntil, endMs, buckets);
        }
    }
    if (code != SQLITE_DONE) {
        fail("cannot read the history", code);
        return std::nullopt;
    }
    return buckets.points();
}

std::optional<PriceQuote> SqlitePriceHistory::newest() {
    std::lock_guard lock(mutex_);
    if (!ensureOpen()) {
        return std::nullopt;
    }
    // Asked only while every source fails, so a statement of its own per call costs nothing.
    sqlite3_stmt* select = nullptr;
    int code = sqlite3_prepare_v2(
        db_, "SELECT time_ms, price_usd, source FROM price_samples ORDER BY time_ms DESC LIMIT 1", -1,
        &select, nullptr);
    std::optional<PriceQuote> quote;
    if (code == SQLITE_OK && (code = sqlite3_step(select)) == SQLITE_ROW) {
        const auto text = [select](int column) {
            const auto* bytes = sqlite3_column_text(select, column);
            return bytes == nullptr ? std::string{} : std::string(reinterpret_cast<const char*>(bytes));
        };
        quote = PriceQuote{text(1), text(2), sqlite3_column_int64(select, 0)};
        code = SQLITE_DONE;
    }
    sqlite3_finalize(select);
    if (code != SQLITE_DONE) {
        fail("cannot read the newest price", code);
        return std::nullopt;
    }
    return quote;
}

int SqlitePriceHistory::readSamples(std::int64_t fromMs, std::int64_t toMs, PriceBuckets& buckets) {
    if (fromMs > toMs) {
        return SQLITE_DONE;
    }
    sqlite3_stmt* select = statements_->samples;
    const SqliteStatementUse use(select);
    sqlite3_bind_int64(select, 1, fromMs);
    sqlite3_bind_int64(select, 2, toMs);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        // A row edited into something that is not a price counts for nothing.
        if (sqlite3_column_type(select, 1) == SQLITE_INTEGER) {
            buckets.add(sqlite3_column_int64(select, 0), sqlite3_column_int64(select, 1), 1);
        }
    }
    return code;
}

bool SqlitePriceHistory::inTransaction(std::string_view what, const std::function<int()>& work) {
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = work();
        code = code == SQLITE_DONE || code == SQLITE_OK
                   ? sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr)
                   : code;
    }
    if (code != SQLITE_OK) {
        // The log takes the failed call's message before the rollback replaces it.
        fail(what, code);
        if (db_ != nullptr) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    }
    return true;
}

bool SqlitePriceHistory::stillTheOpenFile() {
    struct stat now {};
    if (::stat(file_.c_str(), &now) == 0 && now.st_dev == openDevice_ && now.st_ino == openInode_) {
        return true;
    }
    log_.error(
        "price history: " + file_.string() +
        " was removed or replaced while in use; its prices since the start are gone, starting a new one");
    return false;
}

bool SqlitePriceHistory::ensureOpen() {
    if (db_ != nullptr) {
        return true;
    }
    Opened opened = openFile();
    if (opened == Opened::damaged) {
        keepAside();
        opened = openFile();
    }
    if (opened != Opened::ok) {
        close();
        return false;
    }
    return inTransaction("cannot prune old prices", [this] { return pruneRows(); });
}

SqlitePriceHistory::Opened SqlitePriceHistory::openFile() {
    const std::string name = file_.string();
    std::error_code error;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), error);
        if (error) {
            log_.error("price history: cannot make the folder of " + name + ": " + error.message());
            return Opened::failed;
        }
    }
    int code = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        log_.error("price history: cannot open " + name + ": " + sqlite3_errstr(code));
        close();
        return Opened::failed;
    }
    // Another server may share the file. Its writes take a moment, but creating the file flushes it
    // to disk, which on a busy machine can take longer; nothing but the history thread waits here.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(check);
    }
    const bool sound = code == SQLITE_ROW &&
                       std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!sound) {
        if (code == SQLITE_ROW || isDamage(code)) {
            close();
            return Opened::damaged;
        }
        log_.error("price history: cannot check " + name + ": " + sqlite3_errstr(code));
        close();
        return Opened::failed;
    }
    struct stat opened {};
    if (::stat(name.c_str(), &opened) != 0) {
        log_.error("price history: cannot open " + name + ": it went while being opened");
        close();
        return Opened::failed;
    }
    openDevice_ = opened.st_dev;
    openInode_ = opened.st_ino;
    code = sqlite3_create_function_v2(db_, "price_units", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      priceUnitsFunction, nullptr, nullptr, nullptr);
    // WAL: a commit costs no flush to disk, and readers never wait for the writer.
    if (code == SQLITE_OK) {
        code = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                            nullptr);
    }
    if (code == SQLITE_OK) {
        code = setUpTables();
    }
    auto statements = std::make_unique<Statements>();
    for (auto [sql, statement] :
         {std::pair{insertSql, &statements->insert}, std::pair{addToMinuteSql, &statements->addToMinute},
          std::pair{pruneSql, &statements->prune}, std::pair{pruneMinutesSql, &statements->pruneMinutes},
          std::pair{redoCutMinuteSql, &statements->redoCutMinute},
          std::pair{samplesSql, &statements->samples}, std::pair{minutesSql, &statements->minutes}}) {
        if (code == SQLITE_OK) {
            code = sqlite3_prepare_v2(db_, sql, -1, statement, nullptr);
        }
    }
    if (code != SQLITE_OK) {
        log_.error("price history: cannot set up " + name + ": " + sqlite3_errmsg(db_));
        close();
        return isDamage(code) ? Opened::damaged : Opened::failed;
    }
    statements_ = std::move(statements);
    return Opened::ok;
}

int SqlitePriceHistory::setUpTables() {
    // One transaction, so of two servers opening an older file at once only one fills its minutes.
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return code;
    }
    sqlite3_stmt* has = nullptr;
    code = sqlite3_prepare_v2(db_, hasMinutesSql, -1, &has, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(has);
    }
    sqlite3_finalize(has);
    const bool hadMinutes = code == SQLITE_ROW;
    code = code == SQLITE_ROW || code == SQLITE_DONE ? sqlite3_exec(db_, schema, nullptr, nullptr, nullptr)
                                                     : code;
    if (code == SQLITE_OK && !hadMinutes) {
        code = sqlite3_exec(db_, fillMinutesSql, nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return code;
}

void SqlitePriceHistory::close() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    statements_.reset();
    if (db_ != nullptr) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void SqlitePriceHistory::keepAside() {
    std::string aside = file_.string() + ".damaged-" + std::to_string(clock_.unixMs());
    std::error_code error;
    // Never over an older copy: that one was someone's data too.
    for (int n = 1; std::filesystem::exists(aside, error); ++n) {
        aside = file_.string() + ".damaged-" + std::to_string(clock_.unixMs()) + "-" + std::to_string(n);
    }
    // The empty suffix is the database itself, so it moves first, and if that fails its companions
    // stay beside it. They keep their suffixes after the new name, where SQLite looks for them,
    // and cannot be taken for the new database's own.
    for (const char* suffix : companions) {
        const std::filesystem::path from = file_.string() + suffix;
        if (std::filesystem::exists(from, error)) {
            std::filesystem::rename(from, aside + suffix, error);
            if (error) {
                log_.error("price history: cannot move " + from.string() + " aside: " + error.message());
                return;
            }
        }
    }
    log_.error("price history: " + file_.string() + " is damaged; kept as " + aside + ", starting a new one");
}

int SqlitePriceHistory::pruneRows() {
    const std::int64_t cutoff = clock_.unixMs() - keepForMs_;
    if (const int code = run(statements_->prune, {cutoff}); code != SQLITE_DONE) {
        return code;
    }
    if (sqlite3_changes(db_) == 0) {
        return SQLITE_DONE;
    }
    if (const int code = run(statements_->pruneMinutes, {cutoff}); code != SQLITE_DONE) {
        return code;
    }
    return run(statements_->redoCutMinute, {cutoff});
}

void SqlitePriceHistory::fail(std::string_view what, int code) {
    // The message is fetched before close, because its text belongs to the connection.
    log_.error("price history: " + std::string(what) + " in " + file_.string() + ": " +
               (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
    if (isDamage(code)) {
        close();
    }
}
