// The synced games in an SQLite file of their own (beside the price history's): one row per code
// with its latest version and last use, one row per version kept. Opened on first use, its folder
// made if missing, its schema created or upgraded. A file that cannot be opened is left as it is
// (it holds players' games) and every call fails, logged, until it can.
#pragma once

#include "server/ServerClock.h"
#include "server/ServerLog.h"
#include "server/SyncStore.h"

#include <filesystem>
#include <memory>
#include <mutex>

struct sqlite3;

class SqliteSyncStore final : public SyncStore {
public:
    // `log` must outlive the store.
    SqliteSyncStore(std::filesystem::path file, ServerLog& log);
    ~SqliteSyncStore() override;

    SqliteSyncStore(const SqliteSyncStore&) = delete;
    SqliteSyncStore& operator=(const SqliteSyncStore&) = delete;

    Result create(const std::string& codeHash, const SyncSave& save) override;
    Result latest(const std::string& codeHash, std::int64_t nowMs) override;
    Result write(const std::string& codeHash, std::int64_t baseVersion, const SyncSave& save) override;
    std::optional<std::vector<std::int64_t>> versions(const std::string& codeHash) override;
    Outcome forget(const std::string& codeHash) override;
    std::optional<std::int64_t> forgetUnusedSince(std::int64_t cutoffMs) override;

private:
    struct Statements;

    bool ensureOpen();
    void close();
    bool exec(const char* sql);
    std::optional<SyncVersion> readLatest(const std::string& codeHash, bool& failed);
    void fail(std::string_view what);

    std::filesystem::path file_;
    ServerLog& log_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
};
