// The synced games in PostgreSQL, shared by every server that names the database: each call one
// prepared statement, so the conditional write cannot interleave with another server's.
#pragma once

#include "server/PgPool.h"
#include "server/ServerLog.h"
#include "server/SyncStore.h"

class PostgresSyncStore final : public SyncStore {
public:
    // The schema must be in place (PostgresSchema::upgrade). `log` must outlive the store.
    PostgresSyncStore(const std::string& conninfo, std::size_t connections, ServerLog& log);

    Result create(const std::string& codeHash, const SyncSave& save) override;
    Result latest(const std::string& codeHash, std::int64_t nowMs) override;
    Result write(const std::string& codeHash, std::int64_t baseVersion, const SyncSave& save) override;
    std::optional<std::vector<std::int64_t>> versions(const std::string& codeHash) override;
    Outcome forget(const std::string& codeHash) override;
    std::optional<std::int64_t> forgetUnusedSince(std::int64_t cutoffMs) override;

private:
    Result peek(const std::string& codeHash);

    PgPool pool_;
};
