#include "server/SqlitePriceHistory.h"

#include <sqlite3.h>

#include <array>
#include <system_error>

namespace {

// The index holds the price too, so averaging a range reads the index alone: a month at h1 is half a
// million rows.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS price_samples ("
    " time_ms INTEGER NOT NULL, price_usd TEXT NOT NULL, source TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS price_samples_by_time ON price_samples (time_ms, price_usd);";

// The newest row less than a period old stops the insert, in the same statement, so two servers
// sharing the file still keep one row per period.
constexpr const char* insertSql =
    "INSERT INTO price_samples (time_ms, price_usd, source) SELECT ?1, ?2, ?3"
    " WHERE NOT EXISTS (SELECT 1 FROM price_samples WHERE time_ms > ?1 - ?4 AND time_ms <= ?1)";

constexpr const char* pruneSql = "DELETE FROM price_samples WHERE time_ms < ?1";

constexpr const char* averagesSql =
    "SELECT time_ms / ?3 * ?3 AS bucket, AVG(CAST(price_usd AS REAL)) FROM price_samples"
    " WHERE time_ms BETWEEN ?1 AND ?2 GROUP BY bucket ORDER BY bucket";

// Companion files that belong to the database and go aside with it.
constexpr std::array<const char*, 4> companions{"", "-journal", "-wal", "-shm"};

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Resets a statement on every way out, so it never holds the file's lock after a call.
class Use {
public:
    explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
    ~Use() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

struct SqlitePriceHistory::Statements {
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* prune = nullptr;
    sqlite3_stmt* averages = nullptr;

    ~Statements() {
        sqlite3_finalize(insert);
        sqlite3_finalize(prune);
        sqlite3_finalize(averages);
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
        if (!ensureOpen()) {
            return false;
        }
        sqlite3_stmt* insert = statements_->insert;
        const Use use(insert);
        sqlite3_bind_int64(insert, 1, quote.timestampMs);
        sqlite3_bind_text(insert, 2, quote.priceUsd.data(), static_cast<int>(quote.priceUsd.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, quote.source.data(), static_cast<int>(quote.source.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, periodMs_);
        if (const int code = sqlite3_step(insert); code != SQLITE_DONE) {
            fail("cannot record the price", code);
            return false;
        }
        const bool added = sqlite3_changes(db_) > 0;
        return added ? prune() : true;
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
    sqlite3_stmt* select = statements_->averages;
    const Use use(select);
    sqlite3_bind_int64(select, 1, startMs);
    sqlite3_bind_int64(select, 2, endMs);
    sqlite3_bind_int64(select, 3, stepMs);
    std::vector<PricePoint> points;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        points.push_back({sqlite3_column_int64(select, 0), sqlite3_column_double(select, 1)});
    }
    if (code != SQLITE_DONE) {
        fail("cannot read the history", code);
        return std::nullopt;
    }
    return points;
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
    return prune();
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
    // WAL: a commit costs no flush to disk, and readers never wait for the writer.
    code =
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr);
    }
    auto statements = std::make_unique<Statements>();
    for (auto [sql, statement] :
         {std::pair{insertSql, &statements->insert}, std::pair{pruneSql, &statements->prune},
          std::pair{averagesSql, &statements->averages}}) {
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

void SqlitePriceHistory::close() {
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

bool SqlitePriceHistory::prune() {
    sqlite3_stmt* prune = statements_->prune;
    const Use use(prune);
    sqlite3_bind_int64(prune, 1, clock_.unixMs() - keepForMs_);
    if (const int code = sqlite3_step(prune); code != SQLITE_DONE) {
        fail("cannot prune old prices", code);
        return false;
    }
    return true;
}

void SqlitePriceHistory::fail(std::string_view what, int code) {
    log_.error("price history: " + std::string(what) + " in " + file_.string() + ": " +
               (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code)));
    if (isDamage(code)) {
        close();
    }
}
