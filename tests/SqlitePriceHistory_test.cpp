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

constexpr std::int64_t t0 = FakeServerClock::startUnixMs;
constexpr std::int64_t day = 24 * 60 * 60 * 1000;

MATCHER_P2(Point, timeMs, priceUsd, "") {
    return arg.timeMs == timeMs && arg.priceUsd == priceUsd;
}

class SqlitePriceHistoryTest : public testing::Test {
protected:
    std::unique_ptr<SqlitePriceHistory> open(std::chrono::milliseconds period = 5s,
                                             std::chrono::milliseconds keepFor = 30 * 24h) {
        return std::make_unique<SqlitePriceHistory>(file_, period, keepFor, log_, clock_);
    }

    // Every row, one point each (no two rows share a millisecond here).
    static std::vector<PricePoint> rows(SqlitePriceHistory& history) {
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
    std::filesystem::path file_ = folder_.path() / "deep" / "er" / "history.sqlite";
    std::vector<std::string> lines_;
    ServerLog log_{[this](std::string_view line) { lines_.emplace_back(line); }};
    FakeServerClock clock_;
};

TEST_F(SqlitePriceHistoryTest, KeepsWhatItRecordsInAFileItMakesWithItsFolder) {
    auto history = open();
    EXPECT_FALSE(std::filesystem::exists(file_)) << "made on first use, not before";
    EXPECT_TRUE(history->record(quote(t0, "67012.50")));
    EXPECT_TRUE(std::filesystem::exists(file_));
    EXPECT_THAT(rows(*history), ElementsAre(Point(t0, 67012.5)));
    EXPECT_EQ(logged(), "");
}

TEST_F(SqlitePriceHistoryTest, KeepsAtMostOneRowPerPeriod) {
    auto history = open(5s);
    for (const std::int64_t offset : {0, 1, 4999, 5000, 9999, 10000, 30000}) {
        EXPECT_TRUE(history->record(quote(t0 + offset, std::to_string(100 + offset))));
    }
    EXPECT_THAT(rows(*history), ElementsAre(Point(t0, 100), Point(t0 + 5000, 5100), Point(t0 + 10000, 10100),
                                            Point(t0 + 30000, 30100)));
}

TEST_F(SqlitePriceHistoryTest, PrunesRowsPastTheRetention) {
    auto history = open(5s, 2 * 24h);
    history->record(quote(t0, "1"));
    history->record(quote(t0 + day, "2"));
    clock_.advance(48h);
    history->record(quote(t0 + 2 * day, "3"));
    EXPECT_THAT(rows(*history), ElementsAre(Point(t0, 1), Point(t0 + day, 2), Point(t0 + 2 * day, 3)))
        << "exactly the retention old is still kept";
    clock_.advance(1ms);
    history->record(quote(t0 + 2 * day + 1, "4"));  // within the period: not kept, nothing pruned
    history->record(quote(t0 + 3 * day, "5"));
    EXPECT_THAT(rows(*history),
                ElementsAre(Point(t0 + day, 2), Point(t0 + 2 * day, 3), Point(t0 + 3 * day, 5)));
}

TEST_F(SqlitePriceHistoryTest, ARestartKeepsTheRowsAndPrunesWhatAgedMeanwhile) {
    {
        auto history = open(5s, 2 * 24h);
        history->record(quote(t0, "1"));
        history->record(quote(t0 + day, "2"));
    }
    EXPECT_THAT(rows(*open(5s, 2 * 24h)), ElementsAre(Point(t0, 1), Point(t0 + day, 2)));
    clock_.advance(72h);
    EXPECT_THAT(rows(*open(5s, 2 * 24h)), ElementsAre(Point(t0 + day, 2)));
}

TEST_F(SqlitePriceHistoryTest, AveragesEachBucketAlignedToTheEpochWithinTheRange) {
    auto history = open(1ms);
    for (const auto& [offset, price] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "100"}, {59'999, "200"}, {60'000, "10.5"}, {180'000, "7"}, {180'001, "8"}}) {
        history->record(quote(t0 + offset, price));
    }
    EXPECT_THAT(history->averages(t0, t0 + 180'000, 60'000).value(),
                ElementsAre(Point(t0, 150), Point(t0 + 60'000, 10.5), Point(t0 + 180'000, 7)))
        << "both ends are in the range; an empty bucket has no point";
    EXPECT_THAT(history->averages(t0 + 1, t0 + 60'000, 60'000).value(),
                ElementsAre(Point(t0, 200), Point(t0 + 60'000, 10.5)))
        << "a bucket cut by the start averages only what is in the range, and keeps its own start";
    EXPECT_THAT(history->averages(t0 + 200'000, t0 + 900'000, 60'000).value(), ElementsAre());
}

// Averages are the exact mean of the prices: the same whichever way a range is summed, where adding
// them as doubles would leave "0.15000000000000002" or "67012.51000000001".
TEST_F(SqlitePriceHistoryTest, AveragesAreTheExactMeanOfThePrices) {
    struct Case {
        std::vector<std::string> prices;  // one a second from t0
        double mean;
    };
    for (const Case& c : std::vector<Case>{
             {{"0.1", "0.2"}, 0.15},
             {{"67012.51", "67012.51", "67012.51"}, 67012.51},
             {{"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.1"}, 0.56},
             {{"1", "2", "2"}, 5.0 / 3},
             {{"67012.123456785"}, 67012.12345679},  // past the eighth decimal, rounded half up
         }) {
        std::filesystem::remove_all(folder_.path());
        auto history = open(1ms);
        for (std::size_t i = 0; i < c.prices.size(); ++i) {
            ASSERT_TRUE(history->record(quote(t0 + static_cast<std::int64_t>(i) * 1000, c.prices[i])));
        }
        EXPECT_THAT(history->averages(t0, t0 + 60 * 60'000, 60 * 60'000).value(),
                    ElementsAre(Point(t0, c.mean)))
            << c.prices.front();
    }
}

// Ranges of every kind over a few hours of prices: each bucket holds what the prices in the range
// make, whether it comes from whole minutes, the minutes a range cuts, or both; and still after the
// retention cuts a minute in two.
TEST_F(SqlitePriceHistoryTest, EveryRangeAveragesThePricesWithinIt) {
    constexpr std::int64_t minute = 60'000;
    auto history = open(1ms, 24h);
    std::mt19937_64 random(7);
    std::map<std::int64_t, std::int64_t> cents;  // time -> price
    for (std::int64_t t = t0; t < t0 + 3 * 60 * minute;
         t += std::uniform_int_distribution<std::int64_t>(1, 9000)(random)) {
        const std::int64_t price = std::uniform_int_distribution<std::int64_t>(6'000'000, 7'000'000)(random);
        cents[t] = price;
        ASSERT_TRUE(history->record(
            quote(t, std::to_string(price / 100) + "." + std::to_string(100 + price % 100).substr(1))));
    }
    const auto check = [&](std::int64_t start, std::int64_t end, std::int64_t step) {
        std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> expected;  // bucket -> sum, count
        for (auto at = cents.lower_bound(start); at != cents.end() && at->first <= end; ++at) {
            auto& [sum, count] = expected[at->first / step * step];
            sum += at->second;
            ++count;
        }
        const auto points = history->averages(start, end, step).value();
        ASSERT_EQ(points.size(), expected.size()) << start - t0 << ".." << end - t0 << " step " << step;
        auto want = expected.begin();
        for (const PricePoint& point : points) {
            EXPECT_EQ(point.timeMs, want->first);
            const double mean =
                static_cast<double>(want->second.first) / 100 / static_cast<double>(want->second.second);
            EXPECT_NEAR(point.priceUsd, mean, 1e-7)
                << "bucket " << point.timeMs - t0 << " of " << start - t0 << ".." << end - t0;
            ++want;
        }
    };
    std::uniform_int_distribution<std::int64_t> time(t0 - 5 * minute, t0 + 3 * 60 * minute + 5 * minute);
    const std::int64_t steps[] = {minute, 5 * minute, 15 * minute, 60 * minute};
    for (int i = 0; i < 200; ++i) {
        const std::int64_t a = time(random), b = time(random);
        std::int64_t start = std::min(a, b), end = std::max(a, b);
        // Ends on and beside whole minutes, where the rows and the minutes' sums meet.
        if (i % 4 == 1) {
            start = start / minute * minute;
        } else if (i % 4 == 2) {
            end = end / minute * minute - 1;
        }
        check(start, end, steps[i % 4]);
    }
    check(t0, t0 + 3 * 60 * minute, minute);
    check(t0 + 1, t0 + minute - 1, minute);

    // The retention now ends 90.5 minutes in: the rows before go, the minute it cuts keeps the rest.
    clock_.advance(24h + std::chrono::milliseconds(90 * minute + 30'000));
    ASSERT_TRUE(history->record(quote(t0 + 4 * 60 * minute, "70000")));
    cents.erase(cents.begin(), cents.lower_bound(t0 + 90 * minute + 30'000));
    cents[t0 + 4 * 60 * minute] = 7'000'000;
    for (const std::int64_t step : steps) {
        check(t0, t0 + 5 * 60 * minute, step);
    }
    check(t0 + 90 * minute, t0 + 91 * minute - 1, minute);
}

// A file written before the minutes' sums were kept gets them from its rows when it is opened.
TEST_F(SqlitePriceHistoryTest, AnOlderFileGetsItsMinutesFromItsRows) {
    std::filesystem::create_directories(file_.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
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
    sqlite3_close(db);
    auto history = open(1ms);
    EXPECT_THAT(history->averages(t0, t0 + 60 * 60'000, 60'000).value(),
                ElementsAre(Point(t0, 150.25), Point(t0 + 60'000, 300)));
    EXPECT_THAT(history->averages(t0, t0 + 60 * 60'000, 60 * 60'000).value(),
                ElementsAre(Point(t0, 600.5 / 3)));
    EXPECT_EQ(logged(), "");
}

// Deleted (or replaced) under a running server, the file is noticed at the next price, said so in
// the log, and started again, instead of prices going into a file no one can open.
TEST_F(SqlitePriceHistoryTest, AFileRemovedWhileOpenIsNoticedAndStartedAgain) {
    auto history = open(1ms);
    ASSERT_TRUE(history->record(quote(t0, "100")));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file_.string() + suffix);
    }
    EXPECT_TRUE(history->record(quote(t0 + 1000, "200")));
    EXPECT_TRUE(std::filesystem::exists(file_));
    EXPECT_THAT(logged(), HasSubstr("error: price history: " + file_.string() + " was removed or replaced"));
    EXPECT_THAT(rows(*history), ElementsAre(Point(t0 + 1000, 200)));
    EXPECT_THAT(rows(*open(1ms)), ElementsAre(Point(t0 + 1000, 200))) << "and a restart finds the new one";

    lines_.clear();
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
    const auto overwrite = [](std::streamoff at, std::string bytes) {
        return [at, bytes](const std::filesystem::path& file) {
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            out.seekp(at);
            out << bytes;
        };
    };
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
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(file_.parent_path());
        lines_.clear();
        {
            auto history = open(1ms);
            for (int i = 0; i < 500; ++i) {
                ASSERT_TRUE(history->record(quote(t0 + i, "67000." + std::to_string(i))));
            }
        }
        c.damage(file_);
        const std::string damaged = ChildProcess::fileText(file_);
        // An older copy under the same name stays as it is.
        const auto aside = file_.string() + ".damaged-" + std::to_string(clock_.unixMs());
        std::ofstream(aside) << "kept earlier";

        auto history = open(1ms);
        EXPECT_TRUE(history->record(quote(t0 + day, "70000")));
        EXPECT_THAT(rows(*history), ElementsAre(Point(t0 + day, 70000)));
        EXPECT_EQ(ChildProcess::fileText(aside), "kept earlier");
        EXPECT_EQ(ChildProcess::fileText(aside + "-1"), damaged);
        EXPECT_THAT(logged(), HasSubstr("is damaged; kept as " + aside + "-1"));
    }
}

TEST_F(SqlitePriceHistoryTest, AFileThatCannotBeMadeFailsEachCallAndIsLogged) {
    std::ofstream(folder_.path() / "plain") << "a file where the folder should be";
    file_ = folder_.path() / "plain" / "history.sqlite";
    auto history = open();
    EXPECT_FALSE(history->record(quote(t0, "1")));
    EXPECT_FALSE(history->averages(t0, t0, 60'000));
    EXPECT_THAT(logged(), HasSubstr("error: price history: cannot make the folder of " + file_.string()));
    EXPECT_EQ(ChildProcess::fileText(folder_.path() / "plain"), "a file where the folder should be");
}

TEST_F(SqlitePriceHistoryTest, TheNewestPriceIsTheLatestRowWhateverTheOrderOfRecording) {
    auto history = open();
    EXPECT_FALSE(history->newest()) << "an empty history has none";
    ASSERT_TRUE(history->record(quote(t0 + 60'000, "2")));
    ASSERT_TRUE(history->record(quote(t0, "1")));  // another server's, recorded late
    const auto newest = history->newest();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->priceUsd, "2");
    EXPECT_EQ(newest->source, "coinbase");
    EXPECT_EQ(newest->timestampMs, t0 + 60'000);
}

}  // namespace
