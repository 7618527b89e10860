// The price history in an SQLite file: one row per price kept, at most one per period, rows past
// the retention pruned. The file is opened on first use, its folder made if missing; a file that
// is not a sound SQLite database is moved aside (never deleted) and a new one started.
#pragma once

#include "server/PriceHistory.h"
#include "server/ServerClock.h"
#include "server/ServerLog.h"

#include <chrono>
#include <filesystem>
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
    void close();
    void keepAside();
    bool prune();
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
};
