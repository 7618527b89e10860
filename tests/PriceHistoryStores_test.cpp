// The price history, one suite run against both stores: SQLite in a temporary file and
// PostgreSQL in a schema of its own (skipped, saying why, without TYCOON_TEST_POSTGRES). What each
// keeps (one row per period, the retention), that a new store on the same data keeps it, how it
// averages (whole minutes from their sums, the cut ends from the prices), and the newest price.
#include "server/PostgresPriceHistory.h"
#include "server/PostgresSchema.h"
#include "server/SqlitePriceHistory.h"

#include "ScratchPostgres.h"
#include "TempFolder.h"
#include "server/FakeServerClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

constexpr std::int64_t t0 = FakeServerClock::startUnixMs;
constexpr std::int64_t day = 24 * 60 * 60 * 1000;

MATCHER_P2(Point, timeMs, priceUsd, "") {
    return arg.timeMs == timeMs && arg.priceUsd == priceUsd;
}

struct SqliteHistory {
    std::unique_ptr<TempFolder> folder = std::make_unique<TempFolder>();

    std::string skipReason() const { return {}; }
    std::unique_ptr<PriceHistory> open(std::chrono::milliseconds period, std::chrono::milliseconds keepFor,
                                       ServerLog& log, const ServerClock& clock) {
        return std::make_unique<SqlitePriceHistory>(folder->path() / "history.sqlite", period, keepFor, log,
                                                    clock);
    }
    void reset() { folder = std::make_unique<TempFolder>(); }
};

struct PostgresHistory {
    std::unique_ptr<ScratchPostgres> database = std::make_unique<ScratchPostgres>();

    std::string skipReason() const {
        if (!ScratchPostgres::server()) {
            return ScratchPostgres::whyMissing;
        }
        return database->ok() ? std::string{} : "cannot make a schema in TYCOON_TEST_POSTGRES";
    }
    std::unique_ptr<PriceHistory> open(std::chrono::milliseconds period, std::chrono::milliseconds keepFor,
                                       ServerLog& log, const ServerClock& clock) {
        if (!PostgresSchema::upgrade(database->conninfo(), log)) {
            return nullptr;
        }
        return std::make_unique<PostgresPriceHistory>(database->conninfo(), period, keepFor, log, clock);
    }
    void reset() {
        database.reset();
        database = std::make_unique<ScratchPostgres>();
    }
};

template <typename Backend>
class PriceHistoryStoreTest : public testing::Test {
protected:
    void SetUp() override {
        if (const auto why = backend_.skipReason(); !why.empty()) {
            GTEST_SKIP() << why;
        }
    }

    std::unique_ptr<PriceHistory> open(std::chrono::milliseconds period = 5s,
                                       std::chrono::milliseconds keepFor = 30 * 24h) {
        auto history = backend_.open(period, keepFor, log_, clock_);
        EXPECT_NE(history, nullptr);
        return history;
    }
    void reset() { backend_.reset(); }

    // Every row, one point each (no two rows share a millisecond here).
    static std::vector<PricePoint> rows(PriceHistory& history) {
        return history.averages(0, t0 + 1000 * day, 1).value_or(std::vector<PricePoint>{{-1, -1}});
    }

    static PriceQuote quote(std::int64_t timeMs, std::string price) {
        return PriceQuote{std::move(price), "coinbase", timeMs};
    }

    Backend backend_;
    ServerLog log_{[](std::string_view) {}};
    FakeServerClock clock_;
};

using Backends = testing::Types<SqliteHistory, PostgresHistory>;
class BackendNames {
public:
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, SqliteHistory> ? "Sqlite" : "Postgres";
    }
};
TYPED_TEST_SUITE(PriceHistoryStoreTest, Backends, BackendNames);

TYPED_TEST(PriceHistoryStoreTest, KeepsAtMostOneRowPerPeriod) {
    auto history = this->open(5s);
    for (const std::int64_t offset : {0, 1, 4999, 5000, 9999, 10000, 30000}) {
        EXPECT_TRUE(history->record(this->quote(t0 + offset, std::to_string(100 + offset))));
    }
    EXPECT_THAT(this->rows(*history), ElementsAre(Point(t0, 100), Point(t0 + 5000, 5100),
                                                  Point(t0 + 10000, 10100), Point(t0 + 30000, 30100)));
}

TYPED_TEST(PriceHistoryStoreTest, PrunesRowsPastTheRetention) {
    auto history = this->open(5s, 2 * 24h);
    history->record(this->quote(t0, "1"));
    history->record(this->quote(t0 + day, "2"));
    this->clock_.advance(48h);
    history->record(this->quote(t0 + 2 * day, "3"));
    EXPECT_THAT(this->rows(*history), ElementsAre(Point(t0, 1), Point(t0 + day, 2), Point(t0 + 2 * day, 3)))
        << "exactly the retention old is still kept";
    this->clock_.advance(1ms);
    history->record(this->quote(t0 + 2 * day + 1, "4"));  // within the period: not kept, nothing pruned
    history->record(this->quote(t0 + 3 * day, "5"));
    EXPECT_THAT(this->rows(*history),
                ElementsAre(Point(t0 + day, 2), Point(t0 + 2 * day, 3), Point(t0 + 3 * day, 5)));
}

TYPED_TEST(PriceHistoryStoreTest, ARestartKeepsTheRowsAndPrunesWhatAgedMeanwhile) {
    {
        auto history = this->open(5s, 2 * 24h);
        history->record(this->quote(t0, "1"));
        history->record(this->quote(t0 + day, "2"));
    }
    EXPECT_THAT(this->rows(*this->open(5s, 2 * 24h)), ElementsAre(Point(t0, 1), Point(t0 + day, 2)));
    this->clock_.advance(72h);
    EXPECT_THAT(this->rows(*this->open(5s, 2 * 24h)), ElementsAre(Point(t0 + day, 2)));
}

TYPED_TEST(PriceHistoryStoreTest, AveragesEachBucketAlignedToTheEpochWithinTheRange) {
    auto history = this->open(1ms);
    for (const auto& [offset, price] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "100"}, {59'999, "200"}, {60'000, "10.5"}, {180'000, "7"}, {180'001, "8"}}) {
        history->record(this->quote(t0 + offset, price));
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
TYPED_TEST(PriceHistoryStoreTest, AveragesAreTheExactMeanOfThePrices) {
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
        this->reset();
        auto history = this->open(1ms);
        for (std::size_t i = 0; i < c.prices.size(); ++i) {
            ASSERT_TRUE(history->record(this->quote(t0 + static_cast<std::int64_t>(i) * 1000, c.prices[i])));
        }
        EXPECT_THAT(history->averages(t0, t0 + 60 * 60'000, 60 * 60'000).value(),
                    ElementsAre(Point(t0, c.mean)))
            << c.prices.front();
    }
}

// Ranges of every kind over a few hours of prices: each bucket holds what the prices in the range
// make, whether it comes from whole minutes, the minutes a range cuts, or both; and still after the
// retention cuts a minute in two.
TYPED_TEST(PriceHistoryStoreTest, EveryRangeAveragesThePricesWithinIt) {
    constexpr std::int64_t minute = 60'000;
    auto history = this->open(1ms, 24h);
    std::mt19937_64 random(7);
    std::map<std::int64_t, std::int64_t> cents;  // time -> price
    for (std::int64_t t = t0; t < t0 + 3 * 60 * minute;
         t += std::uniform_int_distribution<std::int64_t>(1, 9000)(random)) {
        const std::int64_t price = std::uniform_int_distribution<std::int64_t>(6'000'000, 7'000'000)(random);
        cents[t] = price;
        ASSERT_TRUE(history->record(
            this->quote(t, std::to_string(price / 100) + "." + std::to_string(100 + price % 100).substr(1))));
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
    this->clock_.advance(24h + std::chrono::milliseconds(90 * minute + 30'000));
    ASSERT_TRUE(history->record(this->quote(t0 + 4 * 60 * minute, "70000")));
    cents.erase(cents.begin(), cents.lower_bound(t0 + 90 * minute + 30'000));
    cents[t0 + 4 * 60 * minute] = 7'000'000;
    for (const std::int64_t step : steps) {
        check(t0, t0 + 5 * 60 * minute, step);
    }
    check(t0 + 90 * minute, t0 + 91 * minute - 1, minute);
}

TYPED_TEST(PriceHistoryStoreTest, TheNewestPriceIsTheLatestRowWhateverTheOrderOfRecording) {
    auto history = this->open();
    EXPECT_FALSE(history->newest()) << "an empty history has none";
    ASSERT_TRUE(history->record(this->quote(t0 + 60'000, "2")));
    ASSERT_TRUE(history->record(this->quote(t0, "1")));  // another server's, recorded late
    const auto newest = history->newest();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->priceUsd, "2");
    EXPECT_EQ(newest->source, "coinbase");
    EXPECT_EQ(newest->timestampMs, t0 + 60'000);
}

}  // namespace
