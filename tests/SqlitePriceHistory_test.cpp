// The price history's SQLite store on a temporary file: what it keeps (one row per period, the
// retention), that a restart keeps it, how it averages, and what it does with a damaged file.
#include "server/SqlitePriceHistory.h"

#include "ChildProcess.h"
#include "TempFolder.h"
#include "server/FakeServerClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

// Quote times count from the fake clock's start. No test here moves clock_, so the times the rows
// carry come from the quotes alone.
constexpr std::int64_t t0 = FakeServerClock::startUnixMs;
// The product 86,400,000 still fits an int. The 64-bit type is for uses such as 1000 * day, which
// does not.
constexpr std::int64_t day = 24 * 60 * 60 * 1000;

// The price is compared with ==, without a tolerance, so an expected value must be the very double
// the store works out.
MATCHER_P2(Point, timeMs, priceUsd, "") {
    return arg.timeMs == timeMs && arg.priceUsd == priceUsd;
}

// Each open() makes a new store on the same file_, so a second call in a test stands for a restart
// of the server.
class SqlitePriceHistoryTest : public testing::Test {
protected:
    // Tests that record prices close together pass a period of 1 ms, so that each price gets a row
    // of its own under the rule of one row per period.
    std::unique_ptr<SqlitePriceHistory> open(std::chrono::milliseconds period = 5s,
                                             std::chrono::milliseconds keepFor = 30 * 24h) {
        return std::make_unique<SqlitePriceHistory>(file_, period, keepFor, log_, clock_);
    }

    // Every row, one point each (no two rows share a millisecond here).
    static std::vector<PricePoint> rows(SqlitePriceHistory& history) {
        // Steps of one millisecond make each row its own average. A failed read becomes the point
        // (-1, -1), which no test expects, so it shows as a mismatch and not as an empty history.
        return history.averages(0, t0 + 1000 * day, 1).value_or(std::vector<PricePoint>{{-1, -1}});
    }

    static PriceQuote quote(std::int64_t timeMs, std::string price) {
        return PriceQuote{std::move(price), "coinbase", timeMs};
    }

    std::string logged() const {
        std::string all;
        for (const auto& line : lines_) {
            all += line + "\n";
        }
        return all;
    }

    TempFolder folder_;
    // Two folder levels that do not exist yet, so the first record has to make both. It is built
    // from folder_, which must stay declared above it.
    std::filesystem::path file_ = folder_.path() / "deep" / "er" / "history.sqlite";
    std::vector<std::string> lines_;
    // The line is copied into a string because a view owns no text. The callback writes to lines_,
    // so that member has to be declared before the log.
    ServerLog log_{[this](std::string_view line) { lines_.emplace_back(line); }};
    FakeServerClock clock_;
};

TEST_F(SqlitePriceHistoryTest, KeepsWhatItRecordsInAFileItMakesWithItsFolder) {
    auto history = open();
    EXPECT_FALSE(std::filesystem::exists(file_)) << "made on first use, not before";
    EXPECT_TRUE(history->record(quote(t0, "67012.50")));
    EXPECT_TRUE(std::filesystem::exists(file_));
    EXPECT_THAT(rows(*history), ElementsAre(Point(t0, 67012.5)));
    // Making a new file is no event worth a line: the log stays empty.
    EXPECT_EQ(logged(), "");
}

// A file written before the minutes' sums were kept gets them from its rows when it is opened.
TEST_F(SqlitePriceHistoryTest, AnOlderFileGetsItsMinutesFromItsRows) {
    // No store has run yet to make the folder, and SQLite itself makes only the file.
    std::filesystem::create_directories(file_.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    // Two rows lie in the first minute, at 0 and 30 seconds. The third, at 61 seconds, falls in
    // the second.
    const std::string rows = "INSERT INTO price_samples VALUES (" + std::to_string(t0) +
                             ", '100', 'coinbase'), (" + std::to_string(t0 + 30'000) +
                             ", '200.5', 'kraken'), (" + std::to_string(t0 + 61'000) +
                             ", '300', 'coinbase');";
    ASSERT_EQ(sqlite3_exec(db,
                           ("CREATE TABLE price_samples (time_ms INTEGER NOT NULL, price_usd TEXT NOT NULL,"
                            " source TEXT NOT NULL);" +
                            rows)
                               .c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The hand-made file is closed before the store opens it, so no second connection is in the
    // way.
    sqlite3_close(db);
    auto history = open(1ms);
    // First minute: (100 + 200.5) / 2 = 150.25. The second holds the 300 alone.
    EXPECT_THAT(history->averages(t0, t0 + 60 * 60'000, 60'000).value(),
                ElementsAre(Point(t0, 150.25), Point(t0 + 60'000, 300)));
    // The hour is the mean over its three rows, 600.5 / 3, about 200.17. Averaging the two minutes
    // instead would give 225.125, so sums and counts have to be carried up, not averages.
    EXPECT_THAT(history->averages(t0, t0 + 60 * 60'000, 60 * 60'000).value(),
                ElementsAre(Point(t0, 600.5 / 3)));
    EXPECT_EQ(logged(), "");
}

// Deleted (or replaced) under a running server, the file is noticed at the next price, said so in
// the log, and started again, instead of prices going into a file no one can open.
TEST_F(SqlitePriceHistoryTest, AFileRemovedWhileOpenIsNoticedAndStartedAgain) {
    auto history = open(1ms);
    ASSERT_TRUE(history->record(quote(t0, "100")));
    // SQLite may keep a write-ahead log and its index beside the database. They go too, and a
    // suffix with no file is no error for remove.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file_.string() + suffix);
    }
    EXPECT_TRUE(history->record(quote(t0 + 1000, "200")));
    EXPECT_TRUE(std::filesystem::exists(file_));
    EXPECT_THAT(logged(), HasSubstr("error: price history: " + file_.string() + " was removed or replaced"));
    // The price of 100 went with the removed file; the new one starts with the price that noticed
    // the loss.
    EXPECT_THAT(rows(*history), ElementsAre(Point(t0 + 1000, 200)));
    EXPECT_THAT(rows(*open(1ms)), ElementsAre(Point(t0 + 1000, 200))) << "and a restart finds the new one";

    // The next check looks for the same words, which the first half has already logged.
    lines_.clear();
    // The copy has the same name and bytes but is another file on disk, so checking that the path
    // exists would not be enough to notice it.
    std::filesystem::rename(file_, folder_.path() / "moved.sqlite");
    std::filesystem::copy_file(folder_.path() / "moved.sqlite", file_);
    EXPECT_TRUE(history->record(quote(t0 + 2000, "300")));
    EXPECT_THAT(logged(), HasSubstr("was removed or replaced"));
    EXPECT_THAT(rows(*history), ElementsAre(Point(t0 + 1000, 200), Point(t0 + 2000, 300)))
        << "a file put in its place is the one used from then on";
}

// Each way a file goes bad: it is moved aside whole and a new history starts in its place.
TEST_F(SqlitePriceHistoryTest, ADamagedFileIsKeptAsideAndANewOneStarted) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> damage;
    };
    // The returned function runs long after this call has ended, so it holds its offset and bytes
    // by value.
    const auto overwrite = [](std::streamoff at, std::string bytes) {
        return [at, bytes](const std::filesystem::path& file) {
            // Opening for both reading and writing keeps the existing content; writing alone would
            // empty the file first.
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(at);
            out << bytes;
        };
    };
    // The cases go from a file that was never a database to subtler harm: one wrong letter in the
    // header, then damage from byte 4096 on, which leaves the start of the file intact.
    const std::vector<Case> cases{
        {"not SQLite",
         [](const std::filesystem::path& file) { std::ofstream(file) << "my notes, not a database"; }},
        {"a broken header", overwrite(0, "SQLite formaX")},
        {"a page of garbage", overwrite(4096, std::string(4096, '\xA5'))},
        {"cut short",
         [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 4096 + 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case left, its set-aside copies included; those would otherwise
        // take the names checked below.
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(file_.parent_path());
        lines_.clear();
        {
            // The block ends the store's life, so the file is closed before it is damaged.
            auto history = open(1ms);
            // 500 rows carry the file well past byte 4096, where the last two cases strike.
            for (int i = 0; i < 500; ++i) {
                ASSERT_TRUE(history->record(quote(t0 + i, "67000." + std::to_string(i))));
            }
        }
        c.damage(file_);
        // Read after the damage: the copy set aside must match these bytes, not the healthy ones.
        const std::string damaged = ChildProcess::fileText(file_);
        // An older copy under the same name stays as it is.
        const auto aside = file_.string() + ".damaged-" + std::to_string(clock_.unixMs());
        // The clock stands still, so the store will want this very name, find it taken and have to
        // add "-1".
        std::ofstream(aside) << "kept earlier";

        auto history = open(1ms);
        // A day later than the 500 old rows, so a leftover row could not pass for this one.
        EXPECT_TRUE(history->record(quote(t0 + day, "70000")));
        EXPECT_THAT(rows(*history), ElementsAre(Point(t0 + day, 70000)));
        EXPECT_EQ(ChildProcess::fileText(aside), "kept earlier");
        EXPECT_EQ(ChildProcess::fileText(aside + "-1"), damaged);
        EXPECT_THAT(logged(), HasSubstr("is damaged; kept as " + aside + "-1"));
    }
}

TEST_F(SqlitePriceHistoryTest, AFileThatCannotBeMadeFailsEachCallAndIsLogged) {
    // A plain file in the folder's place blocks making the folder for any user, where missing
    // permissions would not stop root.
    std::ofstream(folder_.path() / "plain") << "a file where the folder should be";
    file_ = folder_.path() / "plain" / "history.sqlite";
    auto history = open();
    // Opening the store does not fail by itself. Each call reports the trouble its own way: record
    // with false, averages with no value.
    EXPECT_FALSE(history->record(quote(t0, "1")));
    EXPECT_FALSE(history->averages(t0, t0, 60'000));
    EXPECT_THAT(logged(), HasSubstr("error: price history: cannot make the folder of " + file_.string()));
    EXPECT_EQ(ChildProcess::fileText(folder_.path() / "plain"), "a file where the folder should be");
}

}  // namespace
