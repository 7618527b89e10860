// A price round asks the chosen sources in order and takes the first valid price; every way a
// source can fail sends the round on to the next one. Sources are fakes on loopback.
#include "server/PriceFeed.h"

#include "FakeUpstream.h"
#include "server/FakeServerClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// Runs price rounds against three local fake sources and checks which answer is used, what was
// requested and what was logged. The fixture gives each fake a valid answer, and a test replaces
// only those it wants to fail. `fetch` then builds a new feed over the named sources in the given
// order, while request counts and log lines stay in the fixture for the checks. The three sample
// answers carry different prices, so a price also tells which source it came from.
const std::string coinbaseAnswer = R"({"data":{"amount":"67012.50","base":"BTC","currency":"USD"}})";
// The expected price is the first entry of `c`; `a` holds a different number, so reading the wrong
// array would be noticed.
const std::string krakenAnswer =
    R"({"error":[],"result":{"XXBTZUSD":{"a":["67020.1","1","1.0"],"c":["67001.70000","0.0015"]}}})";
// The price is a JSON number here, while the other two sources send theirs as a string.
const std::string coingeckoAnswer = R"({"bitcoin":{"usd":66999.25}})";

class PriceFeedTest : public testing::Test {
protected:
    // The log's sink appends to `lines_`. string_view does not own its text, so each line is
    // copied into a string.
    PriceFeedTest() : log_([this](std::string_view line) { lines_.emplace_back(line); }) {
        coinbase_.answer(200, coinbaseAnswer);
        kraken_.answer(200, krakenAnswer);
        coingecko_.answer(200, coingeckoAnswer);
    }

    // Any name other than the first two gives the coingecko fake, so a misspelt name is not caught
    // here.
    FakeUpstream& fake(std::string_view name) {
        return name == "coinbase" ? coinbase_ : name == "kraken" ? kraken_ : coingecko_;
    }

    std::optional<PriceQuote> fetch(const std::vector<std::string>& order) {
        std::vector<PriceFeed::Source> sources;
        for (const auto& name : order) {
            sources.push_back({findPriceSource(name), fake(name).baseUrl()});
        }
        // The 300 ms time-out is far above what a loopback answer needs and far below the 3000 ms
        // stall of the slow case.
        return PriceFeed(sources, UpstreamClient(300ms), log_, clock_).fetch();
    }

    std::string log() const {
        std::string all;
        for (const auto& line : lines_) {
            // The newline keeps a searched phrase from matching across the end of one entry and
            // the start of the next.
            all += line + "\n";
        }
        return all;
    }

    FakeUpstream coinbase_, kraken_, coingecko_;
    // Declared before `log_` because the sink writes here: members are destroyed in reverse order,
    // so the lines outlive the log.
    std::vector<std::string> lines_;
    ServerLog log_;
    FakeServerClock clock_;
};

TEST_F(PriceFeedTest, ReadsEachSourcesAnswerAtItsOwnPath) {
    struct Case {
        std::string source;
        std::string price;
        std::string target;
    };
    for (const Case& c :
         {Case{"coinbase", "67012.50", "/v2/prices/BTC-USD/spot"},
          Case{"kraken", "67001.70000", "/0/public/Ticker?pair=XBTUSD"},
          Case{"coingecko", "66999.25", "/api/v3/simple/price?ids=bitcoin&vs_currencies=usd"}}) {
        // Asking a single source means no later one can cover for an answer that was misread.
        const auto quote = fetch({c.source});
        ASSERT_TRUE(quote) << c.source << "\n" << log();
        // A price sent as a string keeps its exact text, including the trailing zeros of
        // 67001.70000.
        EXPECT_EQ(quote->priceUsd, c.price);
        EXPECT_EQ(quote->source, c.source);
        EXPECT_EQ(fake(c.source).lastTarget(), c.target);
    }
}

TEST_F(PriceFeedTest, AsksInTheGivenOrderAndStopsAtTheFirstAnswer) {
    const auto quote = fetch({"kraken", "coingecko", "coinbase"});
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->priceUsd, "67001.70000");
    EXPECT_EQ(kraken_.calls(), 1);
    EXPECT_EQ(coingecko_.calls(), 0);
    EXPECT_EQ(coinbase_.calls(), 0);
}

TEST_F(PriceFeedTest, StampsTheQuoteWithTheTimeOfTheFetch) {
    // Moves the clock off its start, so a stamp taken from the start time would not pass; 90 s are
    // the 90'000 ms added below.
    clock_.advance(90s);
    const auto quote = fetch({"coinbase"});
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->timestampMs, FakeServerClock::startUnixMs + 90'000);
}

// One way for the first source to fail: the answer it gives, how long it stalls, and the words
// that must follow the source's name in the log.
struct FailureCase {
    std::string name;
    int status;
    std::string body;
    std::chrono::milliseconds stall;
    std::string logged;  // part of the error line naming the reason

    // GoogleTest finds this through argument-dependent lookup and prints the case's name where it
    // would otherwise dump the object's bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class PriceFeedFailure : public PriceFeedTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(PriceFeedFailure, CountsAsNoAnswerAndTriesTheNextSource) {
    const FailureCase& c = GetParam();
    // Only coinbase is changed; kraken keeps the valid answer from the constructor and must supply
    // the price.
    coinbase_.answer(c.status, c.body, c.stall);
    const auto quote = fetch({"coinbase", "kraken"});
    ASSERT_TRUE(quote) << log();
    EXPECT_EQ(quote->source, "kraken");
    EXPECT_EQ(quote->priceUsd, "67001.70000");
    // Exactly one request: a failed source is not asked again within the round.
    EXPECT_EQ(coinbase_.calls(), 1);
    EXPECT_THAT(log(), HasSubstr("error: coinbase " + c.logged));
}

// A stalled source answers a valid price late: only the time-out keeps it from being used.
INSTANTIATE_TEST_SUITE_P(
    Answers, PriceFeedFailure,
    testing::Values(
        FailureCase{"NotFound", 404, coinbaseAnswer, 0ms, "did not answer: HTTP 404"},
        FailureCase{"ServerError", 500, coinbaseAnswer, 0ms, "did not answer: HTTP 500"},
        FailureCase{"Garbage", 200, "<html>rate limited</html>", 0ms,
                    "answered with something that is not JSON"},
        FailureCase{"Empty", 200, "", 0ms, "answered with something that is not JSON"},
        FailureCase{"NoData", 200, R"({"errors":[{"id":"not_found"}]})", 0ms,
                    "answered without a positive price"},
        FailureCase{"NoAmount", 200, R"({"data":{"base":"BTC"}})", 0ms, "answered without a positive price"},
        FailureCase{"DataNotObject", 200, R"({"data":"67000"})", 0ms, "answered without a positive price"},
        FailureCase{"AmountIsNumber", 200, R"({"data":{"amount":67000}})", 0ms,
                    "answered without a positive price"},
        FailureCase{"NotANumber", 200, R"({"data":{"amount":"abc"}})", 0ms,
                    "answered without a positive price"},
        FailureCase{"Zero", 200, R"({"data":{"amount":"0.00"}})", 0ms, "answered without a positive price"},
        FailureCase{"Negative", 200, R"({"data":{"amount":"-67000"}})", 0ms,
                    "answered without a positive price"},
        FailureCase{"Exponent", 200, R"({"data":{"amount":"6.7e4"}})", 0ms,
                    "answered without a positive price"},
        FailureCase{"TopLevelArray", 200, R"([1,2,3])", 0ms, "answered without a positive price"},
        FailureCase{
            "TooLarge", 200,
            R"({"data":{"amount":"1"},"pad":")" + std::string(UpstreamClient::maxAnswerBytes, 'x') + "\"}",
            0ms, "did not answer: answer larger than"},
        FailureCase{"SlowerThanTheTimeOut", 200, coinbaseAnswer, 3000ms,
                    "did not answer: no whole answer within the time-out"}),
    [](const auto& param) { return param.param.name; });

TEST_F(PriceFeedTest, HalfADollarIsAValidPrice) {
    // A price between 0 and 1 must pass the positive check, which a conversion to a whole number
    // would turn into 0.
    coinbase_.answer(200, R"({"data":{"amount":"0.5"}})");
    const auto quote = fetch({"coinbase", "kraken"});
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->priceUsd, "0.5");
    EXPECT_EQ(kraken_.calls(), 0);
}

TEST_F(PriceFeedTest, OtherSourcesFailingWaysAreReadAsNoAnswer) {
    // Kraken reports this failure with status 200 and an empty result, so the status alone does
    // not show it.
    kraken_.answer(200, R"({"error":["EQuery:Unknown asset pair"],"result":{}})");
    coingecko_.answer(200, R"({"bitcoin":{"usd":"66999.25"}})");  // a string where a number belongs
    EXPECT_FALSE(fetch({"kraken", "coingecko"}).has_value());
    // The expected member is present but its array is empty, so there is no first entry to read.
    kraken_.answer(200, R"({"error":[],"result":{"XXBTZUSD":{"c":[]}}})");
    coingecko_.answer(200, R"({"bitcoin":{"usd":-1}})");
    EXPECT_FALSE(fetch({"kraken", "coingecko"}).has_value());
}

TEST_F(PriceFeedTest, NoSourceAnsweringGivesNothingAndLogsEachSource) {
    // Each source gets its own status, so every log line checked below can belong to one source
    // only.
    coinbase_.answer(503, "{}");
    kraken_.answer(500, "{}");
    coingecko_.answer(429, "{}");
    EXPECT_FALSE(fetch({"coinbase", "kraken", "coingecko"}).has_value());
    EXPECT_EQ(coinbase_.calls() + kraken_.calls() + coingecko_.calls(), 3);
    EXPECT_THAT(log(), HasSubstr("coinbase did not answer: HTTP 503"));
    EXPECT_THAT(log(), HasSubstr("kraken did not answer: HTTP 500"));
    EXPECT_THAT(log(), HasSubstr("coingecko did not answer: HTTP 429"));
}

TEST_F(PriceFeedTest, AnUnreachableSourceIsSkipped) {
    std::string closedPort;
    {
        // The fake lives only for this block. Its address is kept after it is gone, which leaves a
        // well-formed address where nothing listens.
        FakeUpstream gone;
        closedPort = gone.baseUrl();
    }
    // Built by hand because `fetch` takes its addresses from the running fakes.
    std::vector<PriceFeed::Source> sources{{findPriceSource("coinbase"), closedPort},
                                           {findPriceSource("kraken"), kraken_.baseUrl()}};
    const auto quote = PriceFeed(sources, UpstreamClient(300ms), log_, clock_).fetch();
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->source, "kraken");
    EXPECT_THAT(log(), HasSubstr("error: coinbase did not answer: could not connect"));
}

TEST_F(PriceFeedTest, ABaseAddressMayCarryAPathPrefix) {
    // The base ends in a slash and the source's path starts with one; the request must contain a
    // single slash at the joint.
    const std::vector<PriceFeed::Source> sources{
        {findPriceSource("coinbase"), coinbase_.baseUrl() + "/mirror/"}};
    ASSERT_TRUE(PriceFeed(sources, UpstreamClient(300ms), log_, clock_).fetch());
    EXPECT_EQ(coinbase_.lastTarget(), "/mirror/v2/prices/BTC-USD/spot");
}

}  // namespace
