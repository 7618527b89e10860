// The synced games' store, one suite run against both back ends: SQLite in a temporary file and
// PostgreSQL in a schema of its own (skipped, saying why, without TYCOON_TEST_POSTGRES). What a
// code keeps, the conditional write under contention, the versions kept, forgetting, retention,
// and that a new store on the same data finds it all again.
#include "server/PostgresSchema.h"
#include "server/PostgresSyncStore.h"
#include "server/SqliteSyncStore.h"

#include "ScratchPostgres.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testing::ElementsAre;
using Outcome = SyncStore::Outcome;

constexpr std::int64_t t0 = 1'772'366'400'000;  // 2026-03-01T12:00:00Z
constexpr std::int64_t day = 24 * 3600 * 1000;

SyncSave saveAt(std::int64_t ms, std::string text, std::int32_t level = 3) {
    return SyncSave{std::move(text), SaveSummary{level, "1.5e3", "3.75e-4", 2}, ms};
}

// Two codes' hashes (the store keys on the hash alone).
const std::string codeA(64, 'a');
const std::string codeB(64, 'b');

struct SqliteBackend {
    TempFolder folder;
    std::vector<std::string> lines;
    ServerLog log{[this](std::string_view line) { lines.emplace_back(line); }};

    std::string skipReason() const { return {}; }
    std::unique_ptr<SyncStore> open() {
        return std::make_unique<SqliteSyncStore>(folder.path() / "sub" / "synced.sqlite", log);
    }
};

struct PostgresBackend {
    ScratchPostgres database;
    std::vector<std::string> lines;
    ServerLog log{[this](std::string_view line) { lines.emplace_back(line); }};

    std::string skipReason() const {
        if (!ScratchPostgres::server()) {
            return ScratchPostgres::whyMissing;
        }
        return database.ok() ? std::string{} : "cannot make a schema in TYCOON_TEST_POSTGRES";
    }
    std::unique_ptr<SyncStore> open() {
        if (!PostgresSchema::upgrade(database.conninfo(), log)) {
            return nullptr;
        }
        return std::make_unique<PostgresSyncStore>(database.conninfo(), 4, log);
    }
};

template <typename Backend>
class SyncStoreTest : public testing::Test {
protected:
    void SetUp() override {
        if (const auto why = backend_.skipReason(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        store_ = backend_.open();
        ASSERT_NE(store_, nullptr);
    }

    void TearDown() override {
        if (this->HasFailure()) {
            for (const auto& line : backend_.lines) {
                std::cerr << "store log: " << line << "\n";
            }
        }
    }

    // Writes `count` versions after the latest, one by one.
    void writeVersions(const std::string& code, int count) {
        for (int i = 0; i < count; ++i) {
            const auto latest = store_->latest(code, t0);
            ASSERT_EQ(latest.outcome, Outcome::done);
            ASSERT_EQ(
                store_->write(code, latest.latest->version, saveAt(t0 + i, "v" + std::to_string(i))).outcome,
                Outcome::done);
        }
    }

    Backend backend_;
    std::unique_ptr<SyncStore> store_;
};

using Backends = testing::Types<SqliteBackend, PostgresBackend>;
class BackendNames {
public:
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, SqliteBackend> ? "Sqlite" : "Postgres";
    }
};
TYPED_TEST_SUITE(SyncStoreTest, Backends, BackendNames);

TYPED_TEST(SyncStoreTest, KeepsANewCodesSaveAsVersionOne) {
    const auto created = this->store_->create(codeA, saveAt(t0, "line-1", 7));
    ASSERT_EQ(created.outcome, Outcome::done);
    EXPECT_EQ(created.latest->version, 1);

    const auto read = this->store_->latest(codeA, t0 + 1000);
    ASSERT_EQ(read.outcome, Outcome::done);
    EXPECT_EQ(read.latest->version, 1);
    EXPECT_EQ(read.latest->save, saveAt(t0, "line-1", 7));
    EXPECT_EQ(this->store_->latest(codeB, t0).outcome, Outcome::missing);
}

TYPED_TEST(SyncStoreTest, RefusesAHashAlreadyInUseAndKeepsItsSave) {
    ASSERT_EQ(this->store_->create(codeA, saveAt(t0, "first")).outcome, Outcome::done);
    EXPECT_EQ(this->store_->create(codeA, saveAt(t0, "second")).outcome, Outcome::taken);
    EXPECT_EQ(this->store_->latest(codeA, t0).latest->save.text, "first");
}

TYPED_TEST(SyncStoreTest, WritesOnlyOverTheLatestVersion) {
    ASSERT_EQ(this->store_->create(codeA, saveAt(t0, "one")).outcome, Outcome::done);
    const auto second = this->store_->write(codeA, 1, saveAt(t0 + 1, "two"));
    ASSERT_EQ(second.outcome, Outcome::done);
    EXPECT_EQ(second.latest->version, 2);

    // A device that last saw version 1 is told what is there now, and nothing is written.
    const auto stale = this->store_->write(codeA, 1, saveAt(t0 + 2, "other device"));
    ASSERT_EQ(stale.outcome, Outcome::stale);
    EXPECT_EQ(stale.latest->version, 2);
    EXPECT_EQ(stale.latest->save.text, "two");
    EXPECT_EQ(this->store_->latest(codeA, t0).latest->save.text, "two");

    EXPECT_EQ(this->store_->write(codeB, 1, saveAt(t0, "nobody's")).outcome, Outcome::missing);
    EXPECT_EQ(this->store_->write(codeA, 7, saveAt(t0, "from the future")).outcome, Outcome::stale);
}

TYPED_TEST(SyncStoreTest, KeepsTheLastTenVersions) {
    ASSERT_EQ(this->store_->create(codeA, saveAt(t0, "v0")).outcome, Outcome::done);
    this->writeVersions(codeA, 11);  // versions 2 to 12
    EXPECT_THAT(this->store_->versions(codeA).value_or(std::vector<std::int64_t>{}),
                ElementsAre(3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
    EXPECT_EQ(this->store_->latest(codeA, t0).latest->save.text, "v10");
}

// Many devices writing one code at once: every version is written by exactly one of them, none
// is lost, and each refused device is shown a newer version than the one it based its save on.
TYPED_TEST(SyncStoreTest, TwoWritesFromOneVersionNeverBothLand) {
    ASSERT_EQ(this->store_->create(codeA, saveAt(t0, "start")).outcome, Outcome::done);
    constexpr int devices = 6;
    constexpr int tries = 15;
    std::atomic<int> written{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int d = 0; d < devices; ++d) {
        threads.emplace_back([&, d] {
            for (int i = 0; i < tries; ++i) {
                const auto seen = this->store_->latest(codeA, t0);
                if (seen.outcome != Outcome::done) {
                    ++wrong;
                    continue;
                }
                const auto base = seen.latest->version;
                const auto result =
                    this->store_->write(codeA, base, saveAt(t0, std::to_string(d) + "/" + std::to_string(i)));
                if (result.outcome == Outcome::done) {
                    ++written;
                    wrong += result.latest->version == base + 1 ? 0 : 1;
                } else if (result.outcome != Outcome::stale || result.latest->version <= base) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(written, 0);
    EXPECT_EQ(this->store_->latest(codeA, t0).latest->version, 1 + written);
}

TYPED_TEST(SyncStoreTest, ForgetsACodeWithEveryVersion) {
    ASSERT_EQ(this->store_->create(codeA, saveAt(t0, "a")).outcome, Outcome::done);
    ASSERT_EQ(this->store_->create(codeB, saveAt(t0, "b")).outcome, Outcome::done);
    this->writeVersions(codeA, 3);
    EXPECT_EQ(this->store_->forget(codeA), Outcome::done);
    EXPECT_EQ(this->store_->latest(codeA, t0).outcome, Outcome::missing);
    EXPECT_THAT(this->store_->versions(codeA).value_or(std::vector<std::int64_t>{-1}), ElementsAre());
    EXPECT_EQ(this->store_->forget(codeA), Outcome::missing);
    EXPECT_EQ(this->store_->latest(codeB, t0).latest->save.text, "b");
}

// A read is a use as much as a write; a code untouched past the cutoff goes, the others stay.
TYPED_TEST(SyncStoreTest, ForgetsOnlyCodesUnusedSinceTheCutoff) {
    ASSERT_EQ(this->store_->create(codeA, saveAt(t0, "read later")).outcome, Outcome::done);
    ASSERT_EQ(this->store_->create(codeB, saveAt(t0, "left alone")).outcome, Outcome::done);
    ASSERT_EQ(this->store_->latest(codeA, t0 + 300 * day).outcome, Outcome::done);

    const auto forgotten = this->store_->forgetUnusedSince(t0 + 10 * day);
    ASSERT_TRUE(forgotten);
    EXPECT_EQ(*forgotten, 1);
    EXPECT_EQ(this->store_->latest(codeA, t0 + 301 * day).outcome, Outcome::done);
    EXPECT_EQ(this->store_->latest(codeB, t0 + 301 * day).outcome, Outcome::missing);
}

TYPED_TEST(SyncStoreTest, ANewStoreOnTheSameDataFindsEveryGame) {
    ASSERT_EQ(this->store_->create(codeA, saveAt(t0, "kept", 9)).outcome, Outcome::done);
    this->writeVersions(codeA, 2);
    this->store_.reset();
    this->store_ = this->backend_.open();
    ASSERT_NE(this->store_, nullptr);
    const auto read = this->store_->latest(codeA, t0);
    ASSERT_EQ(read.outcome, Outcome::done);
    EXPECT_EQ(read.latest->version, 3);
    EXPECT_EQ(read.latest->save.text, "v1");
}

// [SECTION] What only one back end has.

TEST(SqliteSyncStore, LeavesAFileThatIsNoDatabaseAsItIs) {
    TempFolder folder;
    const auto file = folder.path() / "synced.sqlite";
    {
        std::ofstream out(file);
        out << "these are somebody's notes, not a database\n";
    }
    std::vector<std::string> lines;
    ServerLog log([&](std::string_view line) { lines.emplace_back(line); });
    SqliteSyncStore store(file, log);
    EXPECT_EQ(store.latest(codeA, t0).outcome, Outcome::failed);
    EXPECT_EQ(store.create(codeA, saveAt(t0, "x")).outcome, Outcome::failed);
    ASSERT_FALSE(lines.empty());
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "these are somebody's notes, not a database");
}

TEST(PostgresSchemaTest, UpgradesOnceAndRefusesANewerSchema) {
    if (!ScratchPostgres::server()) {
        GTEST_SKIP() << ScratchPostgres::whyMissing;
    }
    ScratchPostgres database;
    ASSERT_TRUE(database.ok());
    ServerLog log([](std::string_view) {});
    ASSERT_TRUE(PostgresSchema::upgrade(database.conninfo(), log));
    // A second server starting on the same database finds it in place.
    ASSERT_TRUE(PostgresSchema::upgrade(database.conninfo(), log));

    std::vector<std::string> lines;
    ServerLog noted([&](std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(database.run("UPDATE tycoon_schema SET version = version + 1"));
    EXPECT_FALSE(PostgresSchema::upgrade(database.conninfo(), noted));
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.back(), testing::HasSubstr("newer than this server's"));
}

// The database going away and coming back (a restart, a failover) needs no restart of the server:
// the store's broken connections are opened again at their next use. The store is used only once
// PostgreSQL shows its connections gone, so it meets them broken every time.
TEST(PostgresSyncStoreTest, ComesBackAfterItsConnectionsAreCut) {
    if (!ScratchPostgres::server()) {
        GTEST_SKIP() << ScratchPostgres::whyMissing;
    }
    ScratchPostgres database;
    ASSERT_TRUE(database.ok());
    ServerLog log([](std::string_view) {});
    ASSERT_TRUE(PostgresSchema::upgrade(database.conninfo(), log));
    PostgresSyncStore store(database.conninfo(), 2, log);
    ASSERT_EQ(store.create(codeA, saveAt(t0, "before")).outcome, Outcome::done);
    const std::string theStores =
        " FROM pg_stat_activity WHERE pid <> pg_backend_pid() AND application_name = '" + database.name() +
        "'";
    // With a timeout the call returns once the connection has gone (true), not when it is told to.
    EXPECT_EQ(database.number("SELECT count(*) FROM (SELECT pg_terminate_backend(pid, 30000) AS gone" +
                              theStores + ") AS cut WHERE gone"),
              1);
    ASSERT_EQ(database.number("SELECT count(*)" + theStores), 0);

    const auto read = store.latest(codeA, t0);
    ASSERT_EQ(read.outcome, Outcome::done);
    EXPECT_EQ(read.latest->save.text, "before");
    EXPECT_EQ(store.write(codeA, 1, saveAt(t0, "after")).outcome, Outcome::done);
    EXPECT_EQ(database.number("SELECT count(*)" + theStores), 1);
}

}  // namespace
