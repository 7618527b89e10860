// The server over real loopback HTTP: the price endpoint against fake sources, the web folder's
// files, what it refuses, what it logs, and a bounded load.
#include "server/TycoonServer.h"

#include "FakeUpstream.h"
#include "RawHttp.h"
#include "ServerFixture.h"
#include "server/PriceText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <memory>
#include <regex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

// The two fakes quote different prices, 67012.50 and 67001.7, so a test can tell from the price
// alone which source was used.
const std::string coinbaseAnswer = R"({"data":{"amount":"67012.50","base":"BTC","currency":"USD"}})";
// The price is the first element of "c", so the tests expect 67001.7 and not the 0.1 beside it.
const std::string krakenAnswer = R"({"error":[],"result":{"XXBTZUSD":{"c":["67001.7","0.1"]}}})";

// Sets up the options and both fake sources in the constructor but does not start the server. A
// test changes options_ first, then calls start(), and may change the fakes' answers or move
// clock_ while the server runs.
class TycoonServerTest : public ServerFixture {
protected:
    TycoonServerTest() {
        coinbase_.answer(200, coinbaseAnswer);
        kraken_.answer(200, krakenAnswer);
        // The history lies beside the web root, not inside it, so the database is not among the
        // files the server offers.
        options_.historyFile = web_.root().parent_path() / "history" / "prices.sqlite";
        // The order matters: coinbase is asked first, and kraken only when coinbase fails.
        // FallsBackToTheNextSource and the zero kraken calls in the load test rest on it.
        options_.sources = {"coinbase", "kraken"};
        options_.sourceUrls = {{"coinbase", coinbase_.baseUrl()}, {"kraken", kraken_.baseUrl()}};
        // This is the limit for each source. Two sources of 1000 ms each give the
        // stale-while-revalidate=2 that the first test expects.
        options_.upstreamTimeout = 1000ms;
    }

    // Each call makes a client of its own, so no connection is shared between calls. The result is
    // empty when no answer came at all, so check it before reading the status or body.
    httplib::Result get(const std::string& path) {
        httplib::Client client("127.0.0.1", port_);
        return client.Get(path);
    }

    FakeUpstream coinbase_, kraken_;
};

TEST_F(TycoonServerTest, AnswersThePriceInTheShapeTheGameReads) {
    start();
    const auto result = get("/v2/assets/bitcoin");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    // Two sources of 1 s each: a cache in front may serve it 2 s past its age while it asks again.
    EXPECT_EQ(result->get_header_value("Cache-Control"), "public, max-age=5, stale-while-revalidate=2");
    const auto answer = nlohmann::json::parse(result->body);
    EXPECT_EQ(answer["data"]["id"], "bitcoin");
    EXPECT_EQ(answer["data"]["symbol"], "BTC");
    // The price is compared as text, with its trailing zero: the source's own digits are passed on
    // rather than a number printed again. The history test sees 67012.5 for the same quote.
    EXPECT_EQ(answer["data"]["priceUsd"], "67012.50");
    ASSERT_TRUE(answer["timestamp"].is_number_integer());
    // This test never advances the fake clock, so the quote's time is exactly the clock's start.
    EXPECT_EQ(answer["timestamp"].get<std::int64_t>(), FakeServerClock::startUnixMs);
}

TEST_F(TycoonServerTest, FallsBackToTheNextSource) {
    coinbase_.answer(500, "{}");
    start();
    const auto result = get("/v2/assets/bitcoin");
    ASSERT_TRUE(result);
    EXPECT_EQ(nlohmann::json::parse(result->body)["data"]["priceUsd"], "67001.7");
}

TEST_F(TycoonServerTest, AnswersUnavailableWhenNoSourceAnswers) {
    coinbase_.answer(500, "{}");
    // A 200 whose body cannot be read as a price counts as a failed source, just like the 500
    // above.
    kraken_.answer(200, "garbage");
    start();
    const auto result = get("/v2/assets/bitcoin");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 503);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(result->body, R"({"error":"no price source answered"})");
    // An outage must not be stored by a cache in front, or players would go on seeing it after a
    // source recovers.
    EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
}

TEST_F(TycoonServerTest, WithEverySourceFailingTheNewestKeptPriceIsServedAsStaleWhileRecent) {
    struct Case {
        const char* name;
        std::chrono::milliseconds staleMaxAge;
        std::chrono::milliseconds later;  // after the good round
        int status;
    };
    // The age limit is inclusive: with 60 s allowed, a quote 60,000 ms old is still served and one
    // 60,001 ms old is not. A limit of 0 turns stale answers off.
    const Case cases[] = {
        {"a period later", 24h, 5s, 200},
        {"at the oldest allowed", 60s, 60s, 200},
        {"a moment past it", 60s, 60001ms, 503},
        {"never, when turned off", 0ms, 5s, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a server without an earlier case's prices, so the old one is stopped and
        // its history removed before the next starts. The first pass gets here before any start(),
        // so stopServer() must cope with no server running.
        stopServer();
        std::filesystem::remove_all(options_.historyFile.parent_path());
        // The previous case left coinbase answering 404. Kraken is put back at the end of the loop
        // instead.
        coinbase_.answer(200, coinbaseAnswer);
        options_.staleMaxAge = c.staleMaxAge;
        start();
        const auto fresh = get("/v2/assets/bitcoin");
        ASSERT_TRUE(fresh);
        ASSERT_EQ(fresh->status, 200);
        EXPECT_FALSE(nlohmann::json::parse(fresh->body).contains("stale"));
        // Read from the clock in each case because it runs on across them: the second case's quote
        // is 5 s after the clock's start, the third's 65 s.
        const std::int64_t quotedAt = clock_.unixMs();

        coinbase_.answer(404, "{}");
        kraken_.answer(404, "{}");
        // Every case moves at least the 5 s a fresh answer lasts, so the next request has to ask
        // the sources again and finds both failing.
        clock_.advance(c.later);
        const auto result = get("/v2/assets/bitcoin");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        if (c.status == 200) {
            const auto answer = nlohmann::json::parse(result->body);
            EXPECT_EQ(answer["data"]["id"], "bitcoin");
            EXPECT_EQ(answer["data"]["symbol"], "BTC");
            EXPECT_EQ(answer["data"]["priceUsd"], "67012.50");
            EXPECT_EQ(answer["timestamp"], quotedAt) << "the quote's own time, not now";
            EXPECT_EQ(answer["stale"], true);
            // No longer than a fresh answer (5 s), and no longer than a failed round is held.
            EXPECT_EQ(result->get_header_value("Cache-Control"), "public, max-age=1");
        } else {
            EXPECT_EQ(result->body, R"({"error":"no price source answered"})");
            EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
        }
        // Only the 404 set in this pass is undone here, so the next case starts with both sources
        // answering.
        kraken_.answer(200, krakenAnswer);
    }
}

TEST_F(TycoonServerTest, AStalePriceGivesWayToAFreshOneOnceASourceAnswers) {
    // A period shorter than a second makes the stale answer's max-age 0: 200 ms is less than the
    // time a failed round is held, and it rounds down to no whole seconds.
    options_.cacheFor = 200ms;
    start();
    ASSERT_EQ(get("/v2/assets/bitcoin")->status, 200);
    coinbase_.answer(404, "{}");
    kraken_.answer(404, "{}");
    clock_.advance(200ms);
    ASSERT_EQ(nlohmann::json::parse(get("/v2/assets/bitcoin")->body)["stale"], true);
    EXPECT_EQ(get("/v2/assets/bitcoin")->get_header_value("Cache-Control"), "public, max-age=0");
    kraken_.answer(200, krakenAnswer);
    clock_.advance(PriceCache::failureHold);
    const auto answer = nlohmann::json::parse(get("/v2/assets/bitcoin")->body);
    // Kraken's price, because coinbase still answers 404. It differs from the stale 67012.50, so
    // it can only come from a new round.
    EXPECT_EQ(answer["data"]["priceUsd"], "67001.7");
    EXPECT_FALSE(answer.contains("stale"));
}

TEST_F(TycoonServerTest, EveryAnswerCarriesTheServersDate) {
    // Large enough to go out by sendfile after a head of its own.
    std::ofstream(web_.root() / "large.bin", std::ios::binary) << std::string(256 * 1024, 'x');
    start();
    // 2026-03-01T12:00:00Z, the fake clock's start, was a Sunday; a minute and a half later.
    clock_.advance(90s);
    // The leading line break ties the match to the start of a header line, so a header whose name
    // merely ends in "Date" cannot pass. The clock moved after start(), which shows the date is
    // taken per answer and not once at startup.
    const std::string date = "\r\nDate: Sun, 01 Mar 2026 12:01:30 GMT";
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const std::string end = " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // The cases take different ways out of the server: a made-up body, a small file, a large one,
    // and refusals at three stages. The last is refused for its Transfer-Encoding although its
    // path is valid.
    const Case cases[] = {
        {"the price", "GET /v2/assets/bitcoin" + end, 200},
        {"a file", "GET /index.html" + end, 200},
        {"a large file", "GET /large.bin" + end, 200},
        {"a missing file", "GET /nothing-here" + end, 404},
        {"another method", "DELETE /v2/assets/bitcoin" + end, 405},
        {"a refused head", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = rawRequest(port_, c.request);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_THAT(answer.head, HasSubstr(date));
    }
}

TEST_F(TycoonServerTest, ReusesOneAnswerForTheWholePeriod) {
    start();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(get("/v2/assets/bitcoin")->status, 200);
    }
    // The clock stands still through all 20 requests, so the first answer never expires and
    // coinbase is asked just once.
    EXPECT_EQ(coinbase_.calls(), 1);
}

TEST_F(TycoonServerTest, ConcurrentRequestsAfterExpiryShareOneUpstreamCall) {
    options_.cacheFor = 1000ms;
    start();
    ASSERT_EQ(get("/v2/assets/bitcoin")->status, 200);
    // Exactly one period is enough: an answer as old as cacheFor already counts as expired.
    clock_.advance(1000ms);
    coinbase_.answer(200, coinbaseAnswer, 300ms);  // slow enough that the requests meet it under way
    std::vector<std::future<int>> statuses;
    for (int i = 0; i < 50; ++i) {
        // The async policy gives each request a thread of its own. A deferred one would run inside
        // get() below, one after another, and the requests would never meet.
        statuses.push_back(std::async(std::launch::async, [this] {
            const auto result = get("/v2/assets/bitcoin");
            // A request that got no answer is reported as 0, which fails the comparison with 200
            // instead of reading an empty result.
            return result ? result->status : 0;
        }));
    }
    for (auto& status : statuses) {
        EXPECT_EQ(status.get(), 200);
    }
    // One call filled the cache before the clock moved, and the second served all 50 requests.
    EXPECT_EQ(coinbase_.calls(), 2);
}

TEST_F(TycoonServerTest, KeepsEachPriceFetchedAndAnswersItsHistory) {
    start();
    // The history has no entry until a price has been fetched, so this request comes first.
    ASSERT_EQ(get("/v2/assets/bitcoin")->status, 200);
    const auto result = get("/v2/assets/bitcoin/history?interval=m1");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(result->get_header_value("Cache-Control"), "public, max-age=5");
    // The history holds the price as a number, so 67012.50 comes back as 67012.5. The time is the
    // fake clock's start, which falls on a whole minute and so suits the m1 interval as it is.
    EXPECT_EQ(result->body, R"({"data":[{"priceUsd":"67012.5","time":1772366400000}]})");
    EXPECT_TRUE(std::filesystem::exists(options_.historyFile));
}

TEST_F(TycoonServerTest, RefusesABadHistoryQueryWithAJsonError) {
    start();
    const auto result = get("/v2/assets/bitcoin/history?interval=d1");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(result->body, R"({"error":"interval must be one of m1, m5, m15, h1"})");
}

TEST_F(TycoonServerTest, AHistoryThatCannotBeWrittenNeverStopsThePrice) {
    // A regular file stands where the history's folder would go, so creating the database fails
    // for every user. Taking away write permission would not stop a test run as root.
    std::ofstream(web_.root().parent_path() / "plain") << "a file where a folder should be";
    options_.historyFile = web_.root().parent_path() / "plain" / "prices.sqlite";
    start();
    const auto price = get("/v2/assets/bitcoin");
    ASSERT_TRUE(price);
    EXPECT_EQ(price->status, 200);
    EXPECT_EQ(nlohmann::json::parse(price->body)["data"]["priceUsd"], "67012.50");
    // The failure has to be logged with the file's path, since the price answers themselves give
    // no sign of it.
    EXPECT_THAT(captured_.linesStartingWith("error: price history: ", 1),
                testing::Contains(HasSubstr(options_.historyFile.string())));
    const auto history = get("/v2/assets/bitcoin/history?interval=m1");
    ASSERT_TRUE(history);
    // Only the history is unavailable; the price request just above got its 200 with the same
    // broken file.
    EXPECT_EQ(history->status, 503);
    EXPECT_EQ(history->get_header_value("Cache-Control"), "no-store");
}

TEST_F(TycoonServerTest, ServesFilesWithTheirTypes) {
    start();
    struct Case {
        std::string path;
        std::string file;
        std::string type;
    };
    // The type follows the file's extension, with application/octet-stream for one that is not
    // known, and "/" stands for index.html.
    for (const Case& c : {Case{"/", "index.html", "text/html; charset=utf-8"},
                          Case{"/index.html", "index.html", "text/html; charset=utf-8"},
                          Case{"/game.wasm", "game.wasm", "application/wasm"},
                          Case{"/app.mjs", "app.mjs", "text/javascript; charset=utf-8"},
                          Case{"/manifest.webmanifest", "manifest.webmanifest", "application/manifest+json"},
                          Case{"/sub/page.html", "sub/page.html", "text/html; charset=utf-8"},
                          Case{"/blob.bin", "blob.bin", "application/octet-stream"}}) {
        const auto result = get(c.path);
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, 200) << c.path;
        EXPECT_EQ(result->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(result->body, WebFolder::contentOf(c.file)) << c.path;
    }
}

TEST_F(TycoonServerTest, HeadAnswersLikeGetWithoutABody) {
    start();
    for (const char* path : {"/app.js", "/v2/assets/bitcoin", "/v2/assets/bitcoin/history?interval=m1"}) {
        // Sent raw because an HTTP client does not read a body after HEAD, so it would hide one
        // sent by mistake.
        const auto answer = rawRequest(
            port_, std::string("HEAD ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(answer.status, 200) << path;
        EXPECT_THAT(answer.head, HasSubstr("Content-Type: ")) << path;
        EXPECT_EQ(answer.body, "") << path;
    }
}

// Large files go out by sendfile after their head, in many calls when the socket fills (24 MiB is
// more than loopback buffers hold): whole, and the connection goes on after them.
TEST_F(TycoonServerTest, SendsALargeFileWholeAndKeepsTheConnection) {
    // Counting numbers make the content differ along its length, so a piece lost, repeated or out
    // of place changes the comparison. A file of one repeated letter would hide some of these.
    std::string large;
    for (int i = 0; large.size() < (24 << 20); ++i) {
        large += std::to_string(i) + ",";
    }
    std::ofstream(web_.root() / "large.bin", std::ios::binary) << large;
    start();
    httplib::Client client("127.0.0.1", port_);
    // All rounds go through one client that keeps its connection. A byte too many or too few after
    // a large body would then spoil the answer that follows.
    client.set_keep_alive(true);
    for (int round = 0; round < 3; ++round) {
        const auto result = client.Get("/large.bin");
        ASSERT_TRUE(result) << round;
        EXPECT_EQ(result->status, 200) << round;
        EXPECT_EQ(result->get_header_value("Content-Length"), std::to_string(large.size())) << round;
        // Compared inside EXPECT_TRUE so that a failure prints only the size and not two texts of
        // 24 MiB.
        EXPECT_TRUE(result->body == large) << round << ": " << result->body.size() << " bytes";
        const auto small = client.Get("/app.js");
        ASSERT_TRUE(small) << round;
        EXPECT_EQ(small->body, WebFolder::contentOf("app.js")) << round;
    }
    const auto head =
        rawRequest(port_, "HEAD /large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(head.status, 200);
    // HEAD still gives the length GET would send, here the full size, though no body follows.
    EXPECT_THAT(head.head, HasSubstr("Content-Length: " + std::to_string(large.size())));
    EXPECT_EQ(head.body, "");
}

TEST_F(TycoonServerTest, RefusesOtherMethods) {
    start();
    // The path exists, so the 405 comes from the method alone. Each request carries a 4-byte body,
    // which must not change the answer.
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        const auto answer = rawRequest(port_, std::string(method) +
                                                  " /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: "
                                                  "close\r\nContent-Length: 4\r\n\r\nbody");
        EXPECT_EQ(answer.status, 405) << method;
        EXPECT_THAT(answer.head, HasSubstr("Allow: GET, HEAD")) << method;
    }
}

// Sent as raw bytes: a client library would tidy these before they reach the server.
TEST_F(TycoonServerTest, NeverServesAnythingOutsideTheWebFolder) {
    start();
    // The same few targets are written in many ways: plain, percent-encoded in either case,
    // encoded twice, with backslashes, and as an overlong UTF-8 dot (%c0%ae). A second decoding
    // would turn %252e into %2e and then into a dot. In "/index.html%00.png" a path cut at the
    // zero byte would name a file that exists. Folders and dot files inside the root are 404 as
    // well.
    for (const std::string& target : std::vector<std::string>{"/../secret.txt",
                                                              "/../../../../../../etc/passwd",
                                                              "/..%2fsecret.txt",
                                                              "/%2e%2e/secret.txt",
                                                              "/%2E%2E/secret.txt",
                                                              "/%2e%2e%2fsecret.txt",
                                                              "/%252e%252e/secret.txt",
                                                              "/%252e%252e%252fsecret.txt",
                                                              "/..%5csecret.txt",
                                                              "/..\\secret.txt",
                                                              "/sub/..%2f..%2fsecret.txt",
                                                              "/%u002e%u002e/secret.txt",
                                                              "/%c0%ae%c0%ae/secret.txt",
                                                              "/../web2/secret.txt",
                                                              "/leak.txt",
                                                              "/sibling/secret.txt",
                                                              "/etc/passwd",
                                                              "//etc/passwd",
                                                              "/%2fetc/passwd",
                                                              "/index.html%00.png",
                                                              "/%00",
                                                              "/sub/",
                                                              "/sub",
                                                              "/.hidden",
                                                              "/%2ehidden",
                                                              "/sub/.",
                                                              "http://127.0.0.1/../secret.txt",
                                                              "/" + std::string(7000, 'a')}) {
        const auto answer = rawGet(port_, target);
        // The message keeps 60 characters of the target, since the last one is 7000 letters long.
        EXPECT_EQ(answer.status, 404) << target.substr(0, 60);
        EXPECT_THAT(answer.body, Not(HasSubstr(WebFolder::secret))) << target.substr(0, 60);
        // Text like this stands at the start of /etc/passwd, so it would show that the system's
        // file was sent even if the status were right.
        EXPECT_THAT(answer.body, Not(HasSubstr("root:"))) << target.substr(0, 60);
    }
}

TEST_F(TycoonServerTest, ReadsOnlyRegularFilesOfTheWebFolder) {
    // A FIFO would wait for a writer and a device never ends: both are 404 at once, and the
    // server goes on serving.
    ASSERT_EQ(::mkfifo((web_.root() / "live.js").c_str(), 0600), 0);
    // The link and its target both lie inside the web folder, so a check of the location alone
    // would let it through; the type of what the link leads to has to be looked at.
    std::filesystem::create_symlink(web_.root() / "live.js", web_.root() / "linked.js");
    std::filesystem::create_symlink("/dev/zero", web_.root() / "zero.js");
    start();
    for (const char* target : {"/live.js", "/linked.js", "/zero.js"}) {
        const auto answer = rawGet(port_, target);
        EXPECT_EQ(answer.status, 404) << target;
    }
    // A worker stuck on one of the three files above could leave this request unanswered.
    EXPECT_EQ(rawGet(port_, "/index.html").status, 200);
}

TEST_F(TycoonServerTest, LogsOneLinePerRequestWithoutTheQuery) {
    start();
    get("/v2/assets/bitcoin?token=s3cret");
    get("/missing.html");
    // Decoded, %0a is a line break that would start a log line of its own reading "error: forged".
    // The log must write it back as %0A, while the encoded space may appear as a space.
    rawGet(port_, "/a%0aerror:%20forged");
    auto requests = captured_.linesStartingWith("info: GET ", 3);
    ASSERT_EQ(requests.size(), 3u);
    // Each request is logged by the worker that served it, so the lines may come in any order.
    std::sort(requests.begin(), requests.end());
    // The path group takes no spaces, so the forged request, whose logged path contains one, is
    // checked by substring instead.
    const std::regex shape(R"(info: GET (\S+) (\d{3}) \d+\.\dms)");
    std::smatch match;
    EXPECT_THAT(requests[0], HasSubstr("/a%0Aerror: forged 404"));
    ASSERT_TRUE(std::regex_match(requests[1], match, shape)) << requests[1];
    EXPECT_EQ(match[1], "/missing.html");
    EXPECT_EQ(match[2], "404");
    ASSERT_TRUE(std::regex_match(requests[2], match, shape)) << requests[2];
    EXPECT_EQ(match[1], "/v2/assets/bitcoin");
    EXPECT_EQ(match[2], "200");
    // The empty prefix matches every captured line, so the query's token is looked for in the
    // whole log and not only in the three request lines.
    for (const auto& line : captured_.linesStartingWith("", 0)) {
        EXPECT_THAT(line, Not(HasSubstr("s3cret")));
        EXPECT_THAT(line, Not(HasSubstr("\n")));
    }
}

TEST_F(TycoonServerTest, StopsBeforeItHasStartedServing) {
    // Built directly rather than by start(), because the test needs the moment between bind() and
    // run().
    TycoonServer early(options_, log_, clock_);
    ASSERT_GT(early.bind(), 0);
    early.stop();
    // A stop asked for before run() must be remembered: run() has to return true by itself, or
    // this test would never end.
    EXPECT_TRUE(early.run());
}

// 200 clients, 25 requests each: every answer well formed, and the sources asked once per cache
// period however many requests came in. The clock moves one period after every 1000 answers, so
// each of the five periods costs exactly one round.
TEST_F(TycoonServerTest, UnderLoadEveryAnswerIsWellFormedAndUpstreamCallsStayBounded) {
    options_.cacheFor = 500ms;
    options_.maxPerClient = 1000;  // every client here comes from 127.0.0.1
    start();
    constexpr int clients = 200;
    constexpr int requestsEach = 25;
    constexpr int answersPerPeriod = 1000;
    // 200 clients with 25 requests each make 5000 answers, which is five periods of 1000.
    constexpr int answers = clients * requestsEach;
    std::atomic<int> answered{0};
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port_);
            client.set_keep_alive(true);
            for (int r = 0; r < requestsEach; ++r) {
                const auto result = client.Get("/v2/assets/bitcoin");
                // Parsing with exceptions off gives a discarded value for a broken body. An
                // exception leaving a thread would end the whole test program instead of counting
                // one bad answer.
                const auto answer =
                    result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
                const bool wellFormed = result && result->status == 200 && answer.contains("data") &&
                                        answer["data"].value("id", "") == "bitcoin" &&
                                        PriceText::isPositiveDecimal(answer["data"].value("priceUsd", "")) &&
                                        answer.value("timestamp", std::int64_t{0}) > 0;
                bad += wellFormed ? 0 : 1;
                // A round holds every request that reaches the cache, so a period cannot end while
                // its round is under way: at most one request per client is past the cache then.
                const int count = ++answered;
                // Each increment returns a different count, so exactly one thread sees each
                // multiple of 1000 and moves the clock. It moves at 1000, 2000, 3000 and 4000; the
                // last answer, 5000, begins no new period.
                if (count % answersPerPeriod == 0 && count < answers) {
                    clock_.advance(options_.cacheFor);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(answered, answers);
    // 5000 / 1000 = 5 calls, one for each period, the first of them made by the very first
    // request.
    EXPECT_EQ(coinbase_.calls(), answers / answersPerPeriod);
    EXPECT_EQ(kraken_.calls(), 0);
}

}  // namespace

namespace {

// The build leaves game.wasm.br and game.wasm.gz beside game.wasm; which one goes out follows the
// client's Accept-Encoding, and every answer says it varies by it.
class CompressedFilesTest : public TycoonServerTest {
protected:
    // The copies hold plain words, not real compressed data. The tests can then tell by the body
    // which file went out, and that its bytes were sent unchanged. They are written before
    // start(), so the server has them from the beginning.
    void SetUp() override {
        std::ofstream(web_.root() / "game.wasm.br", std::ios::binary) << "brotli bytes";
        std::ofstream(web_.root() / "game.wasm.gz", std::ios::binary) << "gzip bytes";
        std::ofstream(web_.root() / "app.0123abcd.js", std::ios::binary) << "versioned";
        start();
    }

    // Each line in extraHeaders must end with its own line break, because only the blank line that
    // closes the head is added here. Being raw, the request carries no Accept-Encoding unless the
    // test gives one.
    RawAnswer ask(const std::string& path, const std::string& extraHeaders) {
        return rawRequest(port_, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                     extraHeaders + "\r\n");
    }

    // Finds a header by its exact spelling at the start of a line and returns "(none)" when it is
    // absent, so an expected absence can be compared like any value.
    static std::string header(const RawAnswer& answer, const std::string& name) {
        const auto at = answer.head.find("\r\n" + name + ": ");
        if (at == std::string::npos) {
            return "(none)";
        }
        // The 4 counts the line break before the name and the colon and space after it: for "Vary"
        // the value starts 4 + 4 = 8 characters past the match.
        const auto start = at + name.size() + 4;
        return answer.head.substr(start, answer.head.find("\r\n", start) - start);
    }
};

TEST_F(CompressedFilesTest, SendsThePreCompressedCopyTheClientAccepts) {
    struct Case {
        std::string acceptEncoding;
        std::string encoding;
        std::string body;
    };
    // Brotli wins when both are accepted, whatever their order in the header. A weight of 0 rules
    // a coding out, names ignore case, and "*" accepts any. With identity, or with no header at
    // all, the plain file goes out.
    for (const Case& c :
         {Case{"br", "br", "brotli bytes"}, Case{"gzip", "gzip", "gzip bytes"},
          Case{"gzip, deflate, br", "br", "brotli bytes"}, Case{"br;q=0, gzip", "gzip", "gzip bytes"},
          Case{"BR", "br", "brotli bytes"}, Case{"*", "br", "brotli bytes"},
          Case{"identity", "(none)", "content of game.wasm"}, Case{"", "(none)", "content of game.wasm"}}) {
        const auto answer = ask(
            "/game.wasm", c.acceptEncoding.empty() ? "" : "Accept-Encoding: " + c.acceptEncoding + "\r\n");
        EXPECT_EQ(answer.status, 200) << c.acceptEncoding;
        EXPECT_EQ(header(answer, "Content-Encoding"), c.encoding) << c.acceptEncoding;
        EXPECT_EQ(header(answer, "Content-Type"), "application/wasm") << c.acceptEncoding;
        EXPECT_EQ(header(answer, "Vary"), "Accept-Encoding") << c.acceptEncoding;
        EXPECT_EQ(answer.body, c.body) << c.acceptEncoding;
        // With a compressed copy, Content-Length can only tell the size of the copy. This header
        // gives the plain file's size, 20 bytes for "content of game.wasm", and is left out when
        // the plain file itself is sent.
        EXPECT_EQ(
            header(answer, "X-Uncompressed-Length"),
            c.encoding == "(none)" ? "(none)" : std::to_string(WebFolder::contentOf("game.wasm").size()))
            << c.acceptEncoding;
    }
    EXPECT_EQ(header(ask("/app.js", "Accept-Encoding: br\r\n"), "Vary"), "(none)")
        << "no copies, nothing varies";
}

TEST_F(CompressedFilesTest, AnswersAConditionalRequestWith304) {
    for (const std::string encoding : {"br", "gzip", "identity"}) {
        const auto first = ask("/game.wasm", "Accept-Encoding: " + encoding + "\r\n");
        const auto etag = header(first, "ETag");
        // The opening quote also means a strong tag, since a weak one would begin with W/.
        ASSERT_THAT(etag, testing::StartsWith("\"")) << encoding;
        EXPECT_EQ(header(first, "Cache-Control"), "no-cache") << encoding;
        const auto again =
            ask("/game.wasm", "Accept-Encoding: " + encoding + "\r\nIf-None-Match: " + etag + "\r\n");
        EXPECT_EQ(again.status, 304) << encoding;
        EXPECT_EQ(again.body, "") << encoding;
        // The 304 repeats the tag and Vary, so a cache can match it to the copy it holds for this
        // encoding.
        EXPECT_EQ(header(again, "ETag"), etag) << encoding;
        EXPECT_EQ(header(again, "Vary"), "Accept-Encoding") << encoding;
        // A tag that does not match must bring the full file; otherwise a browser would keep its
        // outdated bytes.
        EXPECT_EQ(
            ask("/game.wasm", "Accept-Encoding: " + encoding + "\r\nIf-None-Match: \"stale\"\r\n").status,
            200)
            << encoding;
    }
    const auto br = header(ask("/game.wasm", "Accept-Encoding: br\r\n"), "ETag");
    const auto gzip = header(ask("/game.wasm", "Accept-Encoding: gzip\r\n"), "ETag");
    EXPECT_NE(br, gzip) << "each copy has its own tag";
    // A client that holds the brotli copy but now accepts only gzip needs the gzip bytes. With one
    // tag for both copies it would get a 304 for bytes it does not have.
    EXPECT_EQ(ask("/game.wasm", "Accept-Encoding: gzip\r\nIf-None-Match: " + br + "\r\n").status, 200);
}

TEST_F(CompressedFilesTest, AContentVersionedNameIsKeptForAYear) {
    // A name that carries its content's version can be kept without asking again, for 31536000 s =
    // 365 × 24 × 3600. The page at "/" keeps its name across builds, so it must be checked each
    // time to lead to new names.
    EXPECT_EQ(header(ask("/app.0123abcd.js", ""), "Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(header(ask("/", ""), "Cache-Control"), "no-cache");
}

// The files are kept in memory; a build that rewrites them while the server runs is picked up
// within a second, with new tags, so a browser holding the old one gets the new bytes.
TEST_F(CompressedFilesTest, ARebuiltFileIsSentWithItsNewTag) {
    // This first request has the old bytes and their tag served before the files change, so the
    // server has something outdated to replace.
    const auto before = ask("/game.wasm", "Accept-Encoding: br\r\n");
    ASSERT_EQ(before.body, "brotli bytes");
    // The plain file is rewritten along with its copy, because X-Uncompressed-Length is taken from
    // it: "a rebuilt game" has 14 bytes where the old content had 20.
    std::ofstream(web_.root() / "game.wasm", std::ios::binary) << "a rebuilt game";
    std::ofstream(web_.root() / "game.wasm.br", std::ios::binary) << "rebuilt brotli";
    // The fake clock has to move for the server to look at the files again; until then it may
    // answer from memory.
    clock_.advance(1s);
    const auto after =
        ask("/game.wasm", "Accept-Encoding: br\r\nIf-None-Match: " + header(before, "ETag") + "\r\n");
    // The request carries the old tag, so a server still holding the old copy would answer 304
    // here.
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, "rebuilt brotli");
    EXPECT_NE(header(after, "ETag"), header(before, "ETag"));
    EXPECT_EQ(header(after, "X-Uncompressed-Length"), "14");
}

}  // namespace
