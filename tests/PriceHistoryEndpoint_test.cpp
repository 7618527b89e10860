// The history endpoint's answers on a small fixture of recorded prices: each interval's averages
// and bucket times, the range's bounds and defaults, the point bound, every kind of bad
// parameter, an empty range, and answers kept for the cache period.
#include "server/PriceHistoryEndpoint.h"

#include "TempFolder.h"
#include "server/FakeServerClock.h"
#include "server/PriceHistoryQuery.h"
#include "server/SqlitePriceHistory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// 2026-03-01T12:00:00Z, the start of an hour.
constexpr std::int64_t t0 = FakeServerClock::startUnixMs;
constexpr std::int64_t minute = 60'000;
// Buckets of 1, 5, 15 and 60 minutes all divide the hour, so starting on a whole hour makes offset
// 0 a bucket start for every interval. The expected times below depend on it.
static_assert(t0 % (60 * minute) == 0);

// Gives the absolute time as query text. Negative offsets are allowed and name moments before the
// first sample.
std::string at(std::int64_t offsetMs) {
    return std::to_string(t0 + offsetMs);
}

class PriceHistoryEndpointTest : public testing::Test {
protected:
    PriceHistoryEndpointTest() {
        // offset, price: chosen so every bucket's average is an exact decimal
        for (const auto& [offset, price] : std::vector<std::pair<std::int64_t, std::string>>{
                 {0, "100"},
                 {30'000, "200"},
                 {minute, "300"},
                 {4 * minute + 59'000, "50"},
                 {5 * minute, "1000"},
                 {20 * minute, "30"},
                 {70 * minute, "67012.50"},
             }) {
            // The quotes carry their own times, so they are spread over 70 minutes while the clock
            // still stands at the start.
            store_.record(PriceQuote{price, "coinbase", t0 + offset});
        }
        // Moves now past the last sample, at 70 minutes, yet keeps the first within the 24 hours a
        // query without a range covers.
        clock_.advance(2h);
    }

    // The answer's body as JSON, after checking its status.
    nlohmann::json ask(const std::string& query, unsigned status = 200) {
        const auto answer = endpoint_.answer("/v2/assets/bitcoin/history?" + query);
        EXPECT_EQ(answer.status, status) << query << ": " << answer.body;
        // Parsing without exceptions turns a body that is not JSON into a discarded value, so a
        // broken answer fails the caller's comparison instead of ending the test with a throw.
        return nlohmann::json::parse(answer.body, nullptr, false);
    }

    // Builds the whole expected body, with prices as strings and times as absolute millisecond
    // numbers. Callers compare it as a unit, so a missing point, an extra one or an additional key
    // fails.
    static nlohmann::json points(const std::vector<std::pair<std::int64_t, std::string>>& expected) {
        auto data = nlohmann::json::array();
        for (const auto& [offset, price] : expected) {
            data.push_back({{"priceUsd", price}, {"time", t0 + offset}});
        }
        return nlohmann::json{{"data", data}};
    }

    // The declaration order matters: the store is built from the folder, log and clock, and the
    // endpoint from the store. Members are destroyed in reverse, so the endpoint goes first and
    // the folder is removed last, after the store that keeps its file there.
    TempFolder folder_;
    ServerLog log_{[](std::string_view) {}};
    FakeServerClock clock_;
    SqlitePriceHistory store_{folder_.path() / "history.sqlite", 1ms, 30 * 24h, log_, clock_};
    PriceHistoryEndpoint endpoint_{store_, 5s, clock_};
};

TEST_F(PriceHistoryEndpointTest, AveragesEachIntervalsBucketsOldestFirst) {
    struct Case {
        std::string interval;
        std::vector<std::pair<std::int64_t, std::string>> expected;
    };
    // An average is taken over the samples, not over smaller buckets' averages. The first five
    // minutes hold 100, 200, 300 and 50, giving 650 / 4 = 162.5; the first quarter adds 1000,
    // giving 1650 / 5 = 330; the first hour adds 30, giving 1680 / 6 = 280. Buckets without
    // samples are left out rather than filled, as minutes 2 and 3 show.
    for (const Case& c : std::vector<Case>{
             {"m1",
              {{0, "150"},
               {minute, "300"},
               {4 * minute, "50"},
               {5 * minute, "1000"},
               {20 * minute, "30"},
               {70 * minute, "67012.5"}}},
             {"m5", {{0, "162.5"}, {5 * minute, "1000"}, {20 * minute, "30"}, {70 * minute, "67012.5"}}},
             {"m15", {{0, "330"}, {15 * minute, "30"}, {60 * minute, "67012.5"}}},
             {"h1", {{0, "280"}, {60 * minute, "67012.5"}}},
         }) {
        EXPECT_EQ(ask("interval=" + c.interval), points(c.expected)) << c.interval;
    }
}

TEST_F(PriceHistoryEndpointTest, StartAndEndBoundTheSamplesBothIncluded) {
    struct Case {
        std::string query;
        std::vector<std::pair<std::int64_t, std::string>> expected;
    };
    // The bounds choose samples, while a point keeps its bucket's start time. In the m5 case the
    // range opens at 30 s and ends 1 ms before the 1000 sample, leaving 200, 300 and 50: 550 / 3
    // under time 0, although that lies before the start. Equal bounds are a valid range and still
    // catch a sample at that instant.
    for (const Case& c : std::vector<Case>{
             {"interval=m1&start=" + at(minute) + "&end=" + at(5 * minute),
              {{minute, "300"}, {4 * minute, "50"}, {5 * minute, "1000"}}},
             {"interval=m5&start=" + at(30'000) + "&end=" + at(5 * minute - 1), {{0, "183.33333333333334"}}},
             {"interval=h1&start=" + at(0) + "&end=" + at(0), {{0, "100"}}},
             {"end=" + at(minute) + "&interval=m1", {{0, "150"}, {minute, "300"}}},
             {"interval=m1&start=" + at(70 * minute), {{70 * minute, "67012.5"}}},
             {"interval=m1&start=" + at(71 * minute), {}},
             {"interval=m1&start=" + at(-10 * minute) + "&end=" + at(-1), {}},
         }) {
        EXPECT_EQ(ask(c.query), points(c.expected)) << c.query;
    }
}

TEST_F(PriceHistoryEndpointTest, WithoutARangeAnswersTheLast24HoursUpToNow) {
    // The default range now opens at minute 1, dropping 100 and 200 but keeping the 300 recorded
    // exactly on the bound. The first hour then averages (300 + 50 + 1000 + 30) / 4 = 345.
    clock_.advance(22h + 1min);  // now is 24 h and 1 minute after the first sample
    EXPECT_EQ(ask("interval=h1"), points({{0, "345"}, {60 * minute, "67012.5"}}))
        << "the samples of the first minute are older than 24 h";
    EXPECT_EQ(ask("interval=m1&foo=bar&x&=1"), ask("interval=m1")) << "other parameters are ignored";
}

TEST_F(PriceHistoryEndpointTest, RefusesABadParameterWithAJsonError) {
    struct Case {
        std::string query;
        std::string message;
    };
    const std::string interval = "interval must be one of m1, m5, m15, h1";
    // Some refusals depend on less obvious details. The escaped %20 becomes a leading space, which
    // is not skipped; the twenty-digit number does not fit 64 bits; and a start three hours on is
    // after the end, because the missing end defaults to now, two hours on. The last two ranges
    // reach back to 1970 and touch far more than 2000 buckets even at one an hour.
    for (const Case& c : std::vector<Case>{
             {"", interval},
             {"start=0&end=1", interval},
             {"interval=", interval},
             {"interval=m2", interval},
             {"interval=M1", interval},
             {"interval=1m", interval},
             {"interval=m1&interval=m5", "interval is given twice"},
             {"interval=m1&start=abc", "start must be milliseconds since 1970"},
             {"interval=m1&start=", "start must be milliseconds since 1970"},
             {"interval=m1&start=-5", "start must be milliseconds since 1970"},
             {"interval=m1&start=+5", "start must be milliseconds since 1970"},
             {"interval=m1&start=1.5", "start must be milliseconds since 1970"},
             {"interval=m1&start=1e12", "start must be milliseconds since 1970"},
             {"interval=m1&start=%205", "start must be milliseconds since 1970"},
             {"interval=m1&start=99999999999999999999", "start must be milliseconds since 1970"},
             {"interval=m1&end=soon", "end must be milliseconds since 1970"},
             {"interval=m1&end=-1", "end must be milliseconds since 1970"},
             {"interval=m1&end=1&end=2", "end is given twice"},
             {"interval=m1&start=" + at(1) + "&end=" + at(0), "start must not be after end"},
             {"interval=m1&start=" + at(3 * 60 * minute), "start must not be after end"},
             {"interval=m1&start=0&end=" + at(0), "points at m1; at most 2000 are answered"},
             {"interval=h1&start=0", "points at h1; at most 2000 are answered"},
         }) {
        const auto body = ask(c.query, 400);
        // Reading a key from something that is not an object would throw, so a body that failed to
        // parse has to stop the test here.
        ASSERT_TRUE(body.is_object()) << c.query;
        // Only part of the message is compared, since the point bound's text has more around it,
        // such as the number of points asked for.
        EXPECT_THAT(body.value("error", ""), HasSubstr(c.message)) << c.query;
        EXPECT_EQ(body.size(), 1u) << c.query;
    }
}

// The bound counts the buckets the range touches, whatever the samples in them.
TEST(PriceHistoryQuery, TheRangeMayTouchAtMostTheBoundOfBuckets) {
    for (const auto& [step, name] : std::vector<std::pair<std::int64_t, std::string>>{
             {minute, "m1"}, {5 * minute, "m5"}, {15 * minute, "m15"}, {60 * minute, "h1"}}) {
        const std::int64_t start = t0 + 1;  // inside the first bucket
        // This is the last millisecond of the 2000th bucket. For m1 it is 1999 * 60000 + 60000 - 1
        // = 119999999 ms after the hour. The start lies 1 ms inside the first bucket, which still
        // counts in full, so one more millisecond touches bucket 2001.
        const std::int64_t lastFitting = t0 + (PriceHistoryQuery::maxPoints - 1) * step + step - 1;
        const auto fits = PriceHistoryQuery::parse(
            "?interval=" + name + "&start=" + std::to_string(start) + "&end=" + std::to_string(lastFitting),
            t0);
        // Fetching the message from the result is harmless when parsing worked, because the
        // streamed text is evaluated only if the assertion fails; otherwise it would throw for
        // holding a query.
        ASSERT_TRUE(std::holds_alternative<PriceHistoryQuery>(fits)) << name << std::get<std::string>(fits);
        EXPECT_EQ(std::get<PriceHistoryQuery>(fits).stepMs, step);
        const auto over = PriceHistoryQuery::parse("?interval=" + name + "&start=" + std::to_string(start) +
                                                       "&end=" + std::to_string(lastFitting + 1),
                                                   t0);
        EXPECT_THAT(std::get<std::string>(over), HasSubstr("2001 points")) << name;
    }
}

TEST(PriceHistoryQuery, ReadsEscapedValuesAndDefaultsTheRange) {
    const auto query =
        std::get<PriceHistoryQuery>(PriceHistoryQuery::parse("/h?interval=m%31&x=%zz#end=1", 5000));
    EXPECT_EQ(query.stepMs, minute);
    EXPECT_EQ(query.endMs, 5000);
    EXPECT_EQ(query.startMs, 0) << "24 h before the epoch's fifth second is clamped to the epoch";
    const auto late = std::get<PriceHistoryQuery>(PriceHistoryQuery::parse("?interval=h1", t0));
    EXPECT_EQ(late.startMs, t0 - PriceHistoryQuery::defaultSpanMs);
}

TEST_F(PriceHistoryEndpointTest, AnswersAnEmptyRangeWithNoPoints) {
    const auto answer = endpoint_.answer("/v2/assets/bitcoin/history?interval=m5&start=0&end=1");
    EXPECT_EQ(answer.status, 200u);
    // A range without samples is a success with an empty list, unlike a store that cannot be read,
    // which answers 503.
    EXPECT_EQ(answer.body, R"({"data":[]})");
}

TEST_F(PriceHistoryEndpointTest, KeepsAnAnswerForTheCachePeriod) {
    const std::string query = "interval=h1";
    const auto before = ask(query);
    // The new sample falls exactly two hours after the first, so it opens a third hourly bucket.
    // An answer worked out again therefore has three points where the kept one has two.
    store_.record(PriceQuote{"90000", "coinbase", clock_.unixMs()});
    clock_.advance(4999ms);
    EXPECT_EQ(ask(query), before) << "still within the period";
    EXPECT_NE(ask("interval=h1&start=" + at(0)), before) << "another range is its own answer";
    // This completes 5 s since the first answer. The request at 4999 ms did not extend the period,
    // so the next one goes back to the store.
    clock_.advance(1ms);
    const auto after = ask(query);
    ASSERT_EQ(after["data"].size(), 3u);
    EXPECT_EQ(after["data"][2]["priceUsd"], "90000");
}

// The page asks for a day ending on a whole minute that has passed: that answer cannot change, so
// it is kept (and may be kept in front) a minute, though the price's period is 5 s.
TEST_F(PriceHistoryEndpointTest, ARangeThatHasEndedIsKeptAMinute) {
    const std::string ended = "interval=h1&start=" + at(0) + "&end=" + at(90 * minute);
    const auto first = endpoint_.answer("/v2/assets/bitcoin/history?" + ended);
    EXPECT_EQ(first.keptFor, 60s);
    EXPECT_EQ(endpoint_.answer("/v2/assets/bitcoin/history?interval=h1").keptFor, 5s) << "up to now";
    EXPECT_EQ(endpoint_.answer("/v2/assets/bitcoin/history?interval=h1&end=" + at(3 * 60 * minute)).keptFor,
              5s)
        << "an end still to come";
    // The sample falls in the second hour of a range already answered, whose average would become
    // (67012.5 + 90000) / 2 = 78506.25. The body can therefore stay the same at 59 s only if it
    // was kept, and must differ once the minute is up.
    store_.record(PriceQuote{"90000", "coinbase", t0 + 80 * minute});  // a late write, for the test's sake
    clock_.advance(59s);
    EXPECT_EQ(endpoint_.answer("/v2/assets/bitcoin/history?" + ended).body, first.body);
    clock_.advance(1s);
    EXPECT_NE(endpoint_.answer("/v2/assets/bitcoin/history?" + ended).body, first.body);
}

// Stands in for a store whose reads fail. Averages come back as no value at all, which the
// endpoint must tell apart from an empty list, the normal result for a range without samples.
class FailingHistory final : public PriceHistory {
public:
    bool record(const PriceQuote&) override { return false; }
    std::optional<std::vector<PricePoint>> averages(std::int64_t, std::int64_t, std::int64_t) override {
        return std::nullopt;
    }
    std::optional<PriceQuote> newest() override { return std::nullopt; }
};

TEST(PriceHistoryEndpointFailure, AStoreThatCannotBeReadAnswers503) {
    FailingHistory history;
    FakeServerClock clock;
    PriceHistoryEndpoint endpoint(history, 5s, clock);
    const auto answer = endpoint.answer("/v2/assets/bitcoin/history?interval=m1");
    EXPECT_EQ(answer.status, 503u);
    EXPECT_EQ(answer.body, R"({"error":"the price history cannot be read"})");
    // A bad interval is still the caller's error while the store is failing, so the parameters
    // have to be judged before the outcome of any read.
    EXPECT_EQ(endpoint.answer("/v2/assets/bitcoin/history?interval=m9").status, 400u);
}

}  // namespace
