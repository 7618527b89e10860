// The price feed: which answers change the price, what a failure does, when requests start, and
// how the game screen wires the feed to the trade panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/base/BaseSystem.h"
#include "game/base/BitcoinUpdater.h"
#include "game/base/MemoryPlayerStore.h"
#include "game/base/ServerTime.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"
#include "host/testing/ScriptedHttpClient.h"

namespace {

// Runs the price feed frame by frame inside an AppHost and checks what the scripted HTTP answers
// leave in its price, its label, the log and the preferences. A test first loads a screen, then
// scripts an answer, then runs enough frames to reach the next request, since a scripted answer
// serves one request only. Requests fall on the first frame and then on multiples of the interval
// counted from creation, so a quarter second followed by blocks of five seconds takes in exactly
// one request per step. The later tests load the whole game screen instead and follow the price
// into the sell button.
const char* const priceUrl = "http://price.test/v2/assets/bitcoin";

// The text goes in unescaped and always as a JSON string, so priceAnswer("0.5") gives
// {"data":{"priceUsd":"0.5"}} and inputs such as NaN or an empty text still make valid JSON. Those
// cases therefore test the reading of the number, not of the JSON.
std::string priceAnswer(const std::string& priceUsd) {
    return R"({"data":{"priceUsd":")" + priceUsd + R"("}})";
}

// Keeps the order of the log and drops other levels, so comparing the result with a one-element
// list also proves that nothing was logged twice.
std::vector<std::string> errors(const Log& log) {
    std::vector<std::string> out;
    for (const LogEntry& e : log.entries()) {
        if (e.level == LogLevel::Error)
            out.push_back(e.text);
    }
    return out;
}

// A screen holding only the feed and its label, on in-memory services and the scripted client.
struct FeedFixture : ::testing::Test {
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock;
    Random random{1};
    Log log;
    ScriptedHttpClient http;
    std::unique_ptr<AppHost> host;
    // Built from clock and preferences, so it must stay declared after both: members are
    // initialized in order of declaration.
    ServerTime serverTime{clock, preferences};
    // Both pointers lead into the loaded screen and are set by the screen's builder; each start()
    // replaces them, so a test must not hold on to copies across a restart.
    BitcoinUpdater* updater = nullptr;
    Label* label = nullptr;

    // Can be called repeatedly in one test: the new host replaces the old one, while preferences,
    // clock and log carry over. That is how a kept price reaches the next run.
    void start(bool withLabel = true, float refreshInterval = 5, bool withHttp = true) {
        Platform platform{preferences, files, clock, random, log};
        // Without this assignment the platform keeps its default for http, which is the case of a
        // host that has no client at all.
        if (withHttp)
            platform.http = &http;
        host = std::make_unique<AppHost>(platform);
        host->registerScreen("Feed", [this, withLabel, refreshInterval](AppHost& h) {
            auto screen = std::make_unique<Screen>("Feed");
            auto& feed = screen->add<BitcoinUpdater>(h);
            feed.priceUrl = priceUrl;
            feed.refreshInterval = refreshInterval;
            // The fields are filled in before the builder returns the screen, so the feed has its
            // address, interval and label by the time the first frame runs.
            feed.serverTime = &serverTime;
            if (withLabel) {
                feed.bitcoinText = &screen->elements().make<Label>("BitcoinUpdater.bitcoinText");
                // A text the feed itself does not write, so a test can tell an untouched label
                // from one showing a price of 0.
                feed.bitcoinText->setText("waiting");
            }
            updater = &feed;
            label = feed.bitcoinText;
            return screen;
        });
        ASSERT_TRUE(host->loadScreen("Feed"));
    }
    // Whole frames of a quarter second: exact in binary, so request times read exactly.
    void seconds(double duration) {
        // The cast cuts off any remainder: 0.25 gives one frame, 5 gives twenty, and less than a
        // quarter second gives none.
        for (int i = 0; i < static_cast<int>(duration * 4); ++i)
            host->frame(0.25);
    }
};

TEST_F(FeedFixture, OnlyAGoodAnswerChangesThePriceAndTheLabel) {
    struct Case {
        const char* name;
        std::string body;
        std::optional<double> price;  // nothing: the answer must change nothing
        // Left null for a refused answer; the check below then expects the label of the first
        // price, 100.
        const char* text = nullptr;
    };
    // The tie uses 0.125 because binary holds it exactly, so it truly lies midway between 0.12 and
    // 0.13. Zero is a good price here, which is why a refused answer must be told from it by the
    // 100 staying in place.
    const Case cases[] = {
        {"good", priceAnswer("67123.456"), 67123.456, "1 BTC =  $67123.46 Cash"},
        {"half", priceAnswer("0.5"), 0.5, "1 BTC =  $0.50 Cash"},
        {"a tie rounds away from zero", priceAnswer("0.125"), 0.125, "1 BTC =  $0.13 Cash"},
        {"exponent", priceAnswer("1e3"), 1000.0, "1 BTC =  $1000.00 Cash"},
        {"zero", priceAnswer("0"), 0.0, "1 BTC =  $0.00 Cash"},
        {"other members", R"({"data":{"id":"bitcoin","priceUsd":"7","rank":"1"},"timestamp":1})", 7.0,
         "1 BTC =  $7.00 Cash"},
        {"missing data", R"({"priceUsd":"5"})", {}},
        {"data not an object", R"({"data":"5"})", {}},
        {"missing priceUsd", R"({"data":{"id":"bitcoin"}})", {}},
        {"priceUsd a number", R"({"data":{"priceUsd":5}})", {}},
        {"priceUsd null", R"({"data":{"priceUsd":null}})", {}},
        {"not JSON", "<html>Service busy</html>", {}},
        {"cut short", R"({"data":{"priceUsd":"5")", {}},
        {"an array", "[" + priceAnswer("5") + "]", {}},
        {"empty body", "", {}},
        {"letters", priceAnswer("abc"), {}},
        {"NaN", priceAnswer("NaN"), {}},
        {"infinity", priceAnswer("Infinity"), {}},
        {"too large for a double", priceAnswer("1e999"), {}},
        {"hexadecimal", priceAnswer("0x10"), {}},
        {"negative", priceAnswer("-5"), {}},
        {"empty text", priceAnswer(""), {}},
        {"leading blank", priceAnswer(" 5"), {}},
        {"unit after the number", priceAnswer("5 USD"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Assigned in place, so the address handed to the platform stays valid while the scripts
        // and the list of requests start empty for this case.
        http = ScriptedHttpClient();
        start();
        // A first good price of 100 gives the second answer something to overwrite; none of the
        // good cases uses 100, so a change cannot be missed.
        http.answer(priceUrl, 200, priceAnswer("100"));
        seconds(0.25);
        ASSERT_EQ(updater->bitcoinValue, 100.0);

        http.answer(priceUrl, 200, c.body);
        // Real time goes from 0.25 to 5.25 seconds, past the request due at 5 and well short of
        // the one due at 10.
        seconds(5);
        EXPECT_EQ(http.requested().size(), 2u);
        EXPECT_EQ(updater->bitcoinValue, c.price.value_or(100.0));
        EXPECT_EQ(label->text(), c.text ? c.text : "1 BTC =  $100.00 Cash");
        EXPECT_TRUE(errors(log).empty()) << "an answer that arrived is no failed request";
    }
}

TEST_F(FeedFixture, AFailedRequestLogsOneErrorAndKeepsThePrice) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas capture nothing and priceUrl has
        // namespace scope.
        void (*script)(ScriptedHttpClient&);
        const char* logged;
    };
    // The 404 carries a readable price of 1, so the price staying at 42.5 shows that the status
    // decides before the body counts. The last script adds nothing: the answer of 42.5 is already
    // used up, and the client reports no connection.
    const Case cases[] = {
        {"not found", [](ScriptedHttpClient& h) { h.answer(priceUrl, 404, priceAnswer("1")); },
         "Error: HTTP status 404"},
        {"unavailable", [](ScriptedHttpClient& h) { h.answer(priceUrl, 503, "{}"); },
         "Error: HTTP status 503"},
        {"broken transfer", [](ScriptedHttpClient& h) { h.fail(priceUrl, "Recv failure"); },
         "Error: Recv failure"},
        {"no connection", [](ScriptedHttpClient&) {}, "Error: no connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        http = ScriptedHttpClient();
        start();
        http.answer(priceUrl, 200, priceAnswer("42.5"));
        seconds(0.25);
        c.script(http);
        seconds(5);
        // The whole list is compared, so one failed request may log one error and no more.
        EXPECT_EQ(errors(log), std::vector<std::string>{c.logged});
        EXPECT_EQ(updater->bitcoinValue, 42.5);
        EXPECT_EQ(label->text(), "1 BTC =  $42.50 Cash");
    }
}

// Plays 12 real seconds and notes when requests start. The second one comes at 5 and not at 5.25,
// which shows that the interval counts from creation rather than from the first request.
TEST_F(FeedFixture, RequestsStartAtOnceThenEveryIntervalOfRealTime) {
    struct Case {
        float timeScale;
        float interval;
        std::vector<double> times;  // real seconds after creation at which a request starts
    };
    const Case cases[] = {
        {1, 5, {0.25, 5, 10}},
        {0, 5, {0.25, 5, 10}},  // the game clock stands still; the price keeps coming
        {1, 2.5, {0.25, 2.5, 5, 7.5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", interval " << c.interval);
        http = ScriptedHttpClient();
        start(true, c.interval);
        host->setTimeScale(c.timeScale);
        const double created = host->realTime();
        const size_t before = http.requested().size();
        std::vector<double> times;
        for (int frame = 0; frame < 48; ++frame) {
            // Counting before and after the frame records a time for each new request, so two
            // requests in a single frame would show up as a repeated time.
            const size_t count = http.requested().size();
            host->frame(0.25);
            for (size_t n = count; n < http.requested().size(); ++n)
                times.push_back(host->realTime() - created);
        }
        EXPECT_EQ(before, 0u) << "nothing is asked before the first frame";
        EXPECT_EQ(times, c.times);
        // Confirms that the scale took effect: game time ends at 12 for scale 1 and at 0 for scale
        // 0, though the request times are the same.
        EXPECT_EQ(host->gameTime(), c.timeScale * 12.0);
    }
}

TEST_F(FeedFixture, RequestsAreIndependentAndTheLastGoodAnswerWins) {
    start();
    // Holds the first request open until releaseStalled, so that the second one can finish before
    // it.
    http.stall(priceUrl);
    seconds(0.25);
    EXPECT_EQ(label->text(), "waiting") << "the label keeps its text while the first request is in flight";
    EXPECT_EQ(updater->bitcoinValue, 0.0);

    http.answer(priceUrl, 200, priceAnswer("2"));
    seconds(5);
    EXPECT_EQ(http.requested().size(), 2u) << "a new request starts though the first is still in flight";
    EXPECT_EQ(updater->bitcoinValue, 2.0);

    // The older request now brings 1 after the newer one brought 2. The order of arrival decides,
    // not the order of asking, so the price goes back to 1 on the next frame.
    ASSERT_TRUE(http.releaseStalled(200, priceAnswer("1")));
    seconds(0.25);
    EXPECT_EQ(updater->bitcoinValue, 1.0);
    EXPECT_EQ(label->text(), "1 BTC =  $1.00 Cash");
    // Both requests have ended and left no routine behind, even though the feed still has later
    // requests to make.
    EXPECT_EQ(host->screen()->routineCount(), 0u);
}

// bitcoinText stays null here, so the feed has to check it before writing the text.
TEST_F(FeedFixture, WithoutALabelThePriceIsStillStored) {
    start(false);
    http.answer(priceUrl, 200, priceAnswer("3.5"));
    seconds(0.25);
    EXPECT_EQ(updater->bitcoinValue, 3.5);
}

TEST_F(FeedFixture, WithoutAnHttpClientNothingIsAskedOrLogged) {
    start(true, 5, false);
    // Ten seconds cover the request times 0.25, 5 and 10, and the log must be empty at all levels,
    // not just free of errors.
    seconds(10);
    EXPECT_TRUE(http.requested().empty());
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(updater->bitcoinValue, 0.0);
}

constexpr const char* quotedAt = "2026-03-01T12:00:00Z";  // 1772366400000 ms

TEST_F(FeedFixture, TheQuotesTimeAndStaleMarkAreTakenOnlyInTheirOwnForms) {
    struct Case {
        const char* name;
        std::string timestamp;         // the JSON value
        std::optional<int64_t> taken;  // nothing: the answer counts as quoted now
    };
    // Only the JSON value true marks a quote as stale; the text "yes", false and a missing member
    // all read as not stale. The price in each body is good, so the result can be dereferenced
    // without a check.
    for (const auto& [body, stale] : {std::pair{R"({"data":{"priceUsd":"5"},"stale":true})", true},
                                      std::pair{R"({"data":{"priceUsd":"5"},"stale":"yes"})", false},
                                      std::pair{R"({"data":{"priceUsd":"5"},"stale":false})", false},
                                      std::pair{R"({"data":{"priceUsd":"5"}})", false}}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(BitcoinUpdater::parsePriceAnswer(body)->stale, stale);
    }
    // A time must be a positive whole number of milliseconds. The value past the limit is the
    // first millisecond of the year 10000, so the case sits right on the edge.
    const Case cases[] = {
        {"milliseconds", "1772366400000", 1772366400000},
        {"a fraction", "1772366400000.5", {}},
        {"a text", "\"1772366400000\"", {}},
        {"zero", "0", {}},
        {"negative", "-5", {}},
        {"past the year 9999", "253402300800000", {}},
        {"null", "null", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer =
            BitcoinUpdater::parsePriceAnswer(R"({"data":{"priceUsd":"5"},"timestamp":)" + c.timestamp + "}");
        ASSERT_TRUE(answer) << "the price stands whatever the time";
        EXPECT_EQ(answer->priceUsd, 5.0);
        EXPECT_EQ(answer->timestampMs, c.taken);
    }
}

TEST_F(FeedFixture, OnlyASoundKeptPriceNoOlderThanADayStartsTheNextRun) {
    struct Case {
        const char* name;
        const char* price;
        const char* time;
        double value;  // 0: not taken up
    };
    // The first three rows share one price and differ only in age. Noon on 28 February is exactly
    // 24 hours before the clock's time and still counts; one second earlier does not.
    const Case cases[] = {
        {"an hour old", "67000.5", "2026-03-01T11:00:00Z", 67000.5},
        {"a day old", "67000.5", "2026-02-28T12:00:00Z", 67000.5},
        {"a second more", "67000.5", "2026-02-28T11:59:59Z", 0},
        {"zero", "0", quotedAt, 0},
        {"negative", "-5", quotedAt, 0},
        {"no number", "lots", quotedAt, 0},
        {"infinite", "1e999", quotedAt, 0},
        {"no time", "67000.5", "yesterday", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(*DateTime::parseIso8601(quotedAt));
        // Both keys must be written before start(), because the kept price is taken up while the
        // screen loads: the checks below run without a single frame.
        preferences.setString(BitcoinUpdater::keptPriceKey, c.price);
        preferences.setString(BitcoinUpdater::keptPriceTimeKey, c.time);
        start();
        EXPECT_EQ(updater->bitcoinValue, c.value);
        // A refused price leaves the value at 0, and then nothing can be sold.
        EXPECT_EQ(updater->priceSellable(), c.value > 0);
        EXPECT_EQ(label->text(), c.value > 0 ? "1 BTC =  $67000.50 Cash" : "waiting");
    }
}

TEST_F(FeedFixture, EachGoodPriceIsKeptWithItsQuoteTime) {
    // Thirty seconds after the quote's time, so the age of a stale price and the time of arrival
    // can be told apart. Frames do not move this clock; only set and advance do.
    clock.set(*DateTime::parseIso8601("2026-03-01T12:00:30Z"));
    start();
    // A price the server kept through an outage is as old as its quote.
    http.answer(priceUrl, 200, R"({"data":{"priceUsd":"0.125"},"timestamp":1772366400000,"stale":true})");
    seconds(0.25);
    // The kept text has the full value, not the two decimals shown on the label.
    EXPECT_EQ(preferences.getString(BitcoinUpdater::keptPriceKey), "0.125");
    EXPECT_EQ(preferences.getString(BitcoinUpdater::keptPriceTimeKey), quotedAt);
    EXPECT_EQ(updater->priceAgeSeconds(), 30.0);
    // A fresh one is the price now, whatever time its server's cache gives it.
    http.answer(priceUrl, 200, R"({"data":{"priceUsd":"0.25"},"timestamp":1772366400000})");
    seconds(5);
    EXPECT_EQ(preferences.getString(BitcoinUpdater::keptPriceTimeKey), "2026-03-01T12:00:30Z");
    EXPECT_EQ(updater->priceAgeSeconds(), 0.0);
    // A price of 0 is not kept.
    http.answer(priceUrl, 200, priceAnswer("0"));
    seconds(5);
    EXPECT_EQ(updater->bitcoinValue, 0.0);
    // The zero became the current price but left the kept one alone, so the next run would start
    // from 0.25.
    EXPECT_EQ(preferences.getString(BitcoinUpdater::keptPriceKey), "0.25");
    // Without any time of its own, an answer is the price when it arrives.
    clock.advance(60);
    http.answer(priceUrl, 200, priceAnswer("7"));
    seconds(5);
    EXPECT_EQ(preferences.getString(BitcoinUpdater::keptPriceKey), "7");
    EXPECT_EQ(preferences.getString(BitcoinUpdater::keptPriceTimeKey), "2026-03-01T12:01:30Z");
}

// The offset is the server's Date minus the local clock in whole seconds, here 13:00:00 minus
// 12:00:00, or 3600. The learned time changes only when an offset is written, which is how the
// test sees that a write was left out.
TEST_F(FeedFixture, AnyAnswersDateTeachesTheServersClockWrittenOnlyWhenItMoves) {
    clock.set(*DateTime::parseIso8601(quotedAt));
    start();
    // Even an error's answer comes from the server.
    http.answer(priceUrl, 503, "{}", {{"date", "Sun, 01 Mar 2026 13:00:00 GMT"}});
    seconds(0.25);
    EXPECT_EQ(preferences.getInt(ServerTime::offsetKey, 0), 3600);
    EXPECT_EQ(preferences.getString(ServerTime::learnedKey), "2026-03-01T13:00:00Z");
    EXPECT_EQ(serverTime.now().toIso8601(), "2026-03-01T13:00:00Z");

    // Two seconds off is the same offset: the trip and the Date's whole seconds.
    http.answer(priceUrl, 200, priceAnswer("1"), {{"Date", "Sun, 01 Mar 2026 13:00:07 GMT"}});
    // The local clock reads 12:00:05, so the expected server time is 13:00:05 and a Date of
    // 13:00:07 is the two seconds off.
    clock.advance(5);
    seconds(5);
    EXPECT_EQ(preferences.getInt(ServerTime::offsetKey, 0), 3600);
    EXPECT_EQ(preferences.getString(ServerTime::learnedKey), "2026-03-01T13:00:00Z");

    // A Date that does not read teaches nothing; one further off is written.
    http.answer(priceUrl, 200, priceAnswer("1"), {{"Date", "soon"}});
    seconds(5);
    EXPECT_EQ(preferences.getInt(ServerTime::offsetKey, 0), 3600);
    // Against a local 12:00:05 this Date is an hour behind, so the offset turns negative.
    http.answer(priceUrl, 200, priceAnswer("1"), {{"Date", "Sun, 01 Mar 2026 11:00:05 GMT"}});
    seconds(5);
    EXPECT_EQ(preferences.getInt(ServerTime::offsetKey, 0), -3600);
    EXPECT_EQ(preferences.getString(ServerTime::learnedKey), "2026-03-01T11:00:05Z");
}

// The whole game screen: where the label and the sell button are, which address is asked.
struct TradeSceneFixture : GameFixture {
    ScriptedHttpClient http;

    void SetUp() override {}  // each test starts the game itself
    void start() {
        // Set before startGame(), so that the game starts with the scripted client.
        httpService = &http;
        startGame();
    }
    // Searches the current screen on each call, because a restart replaces the screen and its
    // elements.
    Element* element(const std::string& address) { return host->screen()->elements().find(address); }
};

TEST_F(TradeSceneFixture, ThePriceLabelSitsOnTheTradePanelAndWaitsForAnAnswer) {
    start();
    // Six seconds reach the requests of the first frame and of second 5. Nothing is scripted, so
    // both fail, which makes the two errors counted below.
    for (int i = 0; i < 60 * 6; ++i)
        host->frame(1.0 / 60);
    // The cast gives null both for a missing element and for one of another type, so a single
    // assertion covers the two.
    auto* label = dynamic_cast<Label*>(element("BitcoinUpdater.bitcoinText"));
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->parent(), nullptr);
    EXPECT_EQ(label->parent()->address(), "SceneManager.Trade");
    EXPECT_EQ(label->text(), "Waiting for the price...") << "failed requests leave the first text";
    const std::vector<std::string> logged = errors(log);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Error: no connection"), 2);
}

TEST_F(TradeSceneFixture, TheFrontEndChoosesWhichAddressIsAsked) {
    struct Case {
        bool native;
        const char* url;
    };
    for (const Case& c :
         {Case{false, "/v2/assets/bitcoin"}, Case{true, "http://127.0.0.1:8080/v2/assets/bitcoin"}}) {
        SCOPED_TRACE(c.url);
        http = ScriptedHttpClient();
        config->nativePriceAddress = c.native;
        start();
        host->frame(1.0 / 60);
        EXPECT_EQ(http.requested(), std::vector<std::string>{c.url});
    }
    std::string error;
    ASSERT_TRUE(config->settings.applyJson(R"({"priceUrl":"/price","refreshInterval":1})", error)) << error;
    // The loop ended with the native address switched on, which would take the place of the
    // configured one.
    config->nativePriceAddress = false;
    http = ScriptedHttpClient();
    start();
    // One frame more than a second's worth: the sum of sixty steps of 1/60 may fall just short of
    // 1, and the second request must have started.
    for (int i = 0; i < 61; ++i)
        host->frame(1.0 / 60);
    EXPECT_EQ(http.requested(), (std::vector<std::string>{"/price", "/price"})) << "both settings are read";
}

TEST_F(TradeSceneFixture, TheSellButtonSellsAtTheLastPrice) {
    start();
    auto* sell = dynamic_cast<Button*>(element("BaseSystem.SellBitcoin"));
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->parent()->address(), "SceneManager.Trade");
    EXPECT_EQ(sell->handler(), "BaseSystem.OtherButton");
    EXPECT_EQ(sell->handlerId(), "SellBitcoin");
    auto* caption = dynamic_cast<Label*>(element("BaseSystem.SellBitcoin.Text"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Sell");

    (*host->screen()->handler("SceneManager.GameAndClose"))("TradeOpen");
    host->frame(1.0 / 60);  // no answer yet: BTC is worth nothing
    base().Data.BTC = BigAmount(2);
    const BigAmount cashBefore = base().Data.Cash;
    // The button waits for a price, so a press keeps the BTC; the handler alone sells at nothing.
    std::string refusal;
    EXPECT_FALSE(sell->press(&refusal));
    EXPECT_EQ(base().Data.BTC, BigAmount(2));
    (*host->screen()->handler("BaseSystem.OtherButton"))("SellBitcoin");
    EXPECT_EQ(base().Data.Cash, cashBefore);
    EXPECT_TRUE(base().Data.BTC.isZero());

    // Uses the address from the settings, so the script matches whatever the game is configured to
    // ask.
    http.answer(config->settings.text("priceUrl"), 200, priceAnswer("0.5"));
    for (int i = 0; i < 5 * 60 + 1; ++i)
        host->frame(1.0 / 60);
    // The sale at nothing emptied the BTC, so there must be some again before the button can sell.
    base().Data.BTC = BigAmount(2);
    base().Data.RebirthIncome = BigAmount(1);
    // Read just before the press, so cash that came in during the frames above does not count as
    // part of the sale.
    const BigAmount cashAtPrice = base().Data.Cash;
    ASSERT_TRUE(sell->press(&refusal)) << refusal;
    // 2 BTC at 0.5 Cash, less the fifth kept as commission.
    EXPECT_NEAR((base().Data.Cash - cashAtPrice).toDouble(), 0.8, 1e-9);
}

}  // namespace
