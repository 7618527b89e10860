// The price history's SQLite store on a temporary file: what it keeps (one row per period, the
// retention), that a restart keeps it, how it averages, and what it does with a damaged file.
#include "server/SqlitePriceHistory.h"

#include "ChildProcess.h"
#include "TempFolder.h"
#include "server/FakeServerClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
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
