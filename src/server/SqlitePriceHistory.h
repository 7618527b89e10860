// The price history in an SQLite file: one row per price kept, at most one per period, and each
// minute's sum beside them, so a long range reads a row a minute; rows past the retention pruned.
// The file is opened on first use, its folder made if missing; a file that is not a sound SQLite
// database is moved aside (never deleted) and a new one started, and so is one found removed or
// replaced under the open store when a price is recorded.
#pragma once

#include "server/PriceBuckets.h"
#include "server/PriceHistory.h"
#include "server/ServerClock.h"
#include "server/ServerLog.h"

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class SqlitePriceHistory final : public PriceHistory {
public:
    // `log` and `clock` must outlive the store.
    SqlitePriceHistory(std::filesystem::path file, std::chrono::milliseconds period,
                       std::chrono::milliseconds keepFor, ServerLog& log, const ServerClock& clock);
    ~SqlitePriceHistory() override;

    SqlitePriceHistory(const SqlitePriceHistory&) = delete;
    SqlitePriceHistory& operator=(const SqlitePriceHistory&) = delete;

    bool record(const PriceQuote& quote) override;
    std::optional<std::vector<PricePoint>> averages(std::int64_t startMs, std::int64_t endMs,
                                                    std::int64_t stepMs) override;
    std::optional<PriceQuote> newest() override;

private:
    struct Statements;
    enum class Opened { ok, damaged, failed };

    bool ensureOpen();
    Opened openFile();
    int setUpTables();
    // False, logged, when the file at the path is no longer the one open (deleted or replaced).
    bool stillTheOpenFile();
    void close();
    void keepAside();
    // The statements' result codes, SQLITE_DONE when all went well.
    int pruneRows();
    int readSamples(std::int64_t fromMs, std::int64_t toMs, PriceBuckets& buckets);
    // `work` returns a result code; anything but SQLITE_DONE or SQLITE_OK rolls back and is logged.
    bool inTransaction(std::string_view what, const std::function<int()>& work);
    // Logs a failed call; a damaged file is closed so that the next use checks it again.
    void fail(std::string_view what, int code);

    std::filesystem::path file_;
    std::int64_t periodMs_;
    std::int64_t keepForMs_;
    ServerLog& log_;
    const ServerClock& clock_;

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    dev_t openDevice_ = 0;  // the open file's identity
    ino_t openInode_ = 0;
};
