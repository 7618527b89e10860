// deploy/nginx.conf as shipped, run by Debian's nginx on loopback in front of two tycoon-server
// processes: many players asking for the price cost one upstream call per cache period, at expiry
// too; a flood of slow history queries never touches the price; and the site's files come from
// nginx with their pre-compressed copies and caching headers. Only the
// lines marked for a deployment (ports, folders, account) are rewritten for the test.
#include "server/TycoonServer.h"

#include "ChildProcess.h"
#include "FakeUpstream.h"
#include "GatedHistory.h"
#include "RawHttp.h"
#include "RunningServer.h"
#include "WebFolder.h"
#include "game/base/SaveCodec.h"
#include "game/scene/Settings.h"
#include "host/native/OpenSslCrypto.h"
#include "server/FakeServerClock.h"
#include "server/SystemServerClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// An absolute path, so PATH plays no part. SetUp looks for it first and stops with a hint about
// the install script when it is absent.
const std::filesystem::path nginxProgram = "/usr/sbin/nginx";

// A port nobody has bound at the moment of asking; another process may bind it the next moment.
int freeLoopbackPort() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(sock);
    // The port is held in network byte order and must be swapped before it is printed into the
    // config.
    return ntohs(address.sin_port);
}

// Where the front's port goes in its configuration, once one is picked.
constexpr const char* portMark = "@front-port@";

// Replaces each `from` by `to`; how many there were.
std::size_t replaceAll(std::string& text, const std::string& from, const std::string& to) {
    std::size_t count = 0;
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

// A GET from another loopback address (127.0.0.N), so the front takes it for another player.
RawAnswer askFrom(int n, int port, const std::string& target) {
    RawAnswer answer;
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<std::uint32_t>(n - 1));
    sockaddr_in front{};
    front.sin_family = AF_INET;
    front.sin_port = htons(static_cast<uint16_t>(port));
    front.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::bind(sock, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0 ||
        ::connect(sock, reinterpret_cast<sockaddr*>(&front), sizeof front) != 0 ||
        ::send(sock, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(sock);
        return answer;
    }
    return rawReceive(sock);
}

// The price requests that reached the servers, counted from their log, and when the last came.
class UpstreamCount {
public:
    void add(std::string_view line) {
        if (line.starts_with("info: GET /v2/assets/bitcoin ")) {
            last_ = std::chrono::steady_clock::now().time_since_epoch().count();
            ++price_;
        }
    }
    int price() const { return price_; }
    std::chrono::steady_clock::time_point lastPrice() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(last_.load()));
    }

private:
    std::atomic<int> price_{0};
    std::atomic<std::chrono::steady_clock::rep> last_{0};
};

class NginxFrontTest : public testing::Test {
protected:
    // What a test changes before the servers start.
    virtual void configure(ServerOptions&) {}
    virtual PriceHistory* history() { return nullptr; }
    virtual const ServerClock& serverClock() { return clock_; }

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(nginxProgram)) << "script/bootstrap installs nginx-light";
        std::ofstream(web_.root() / "game.wasm.br", std::ios::binary) << "brotli bytes";
        std::ofstream(web_.root() / "game.wasm.gz", std::ios::binary) << "gzip bytes";
        coinbase_.answer(200, R"({"data":{"amount":"67012.50"}})");
        ServerOptions options;
        options.port = 0;
        options.webDir = web_.root();
        options.historyFile = web_.root().parent_path() / "history.sqlite";  // both servers share it
        options.sources = {"coinbase"};
        options.sourceUrls = {{"coinbase", coinbase_.baseUrl()}};
        options.cacheFor = 60s;  // one period for the whole test
        options.trustedProxies = {"127.0.0.1"};
        configure(options);
        first_ = std::make_unique<RunningServer>(options, log_, serverClock(), history());
        second_ = std::make_unique<RunningServer>(options, log_, serverClock(), history());
        ASSERT_GT(first_->port(), 0);
        ASSERT_GT(second_->port(), 0);

        std::string pattern = (std::filesystem::temp_directory_path() / "tycoon-nginx-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        for (const char* sub :
             {"temp/body", "temp/proxy", "temp/fastcgi", "temp/uwsgi", "temp/scgi", "cache"}) {
            std::filesystem::create_directories(folder_ / sub);
        }
        // The workers may run as another account; let them into the test's folders.
        std::filesystem::permissions(folder_, std::filesystem::perms::all);
        std::filesystem::permissions(web_.root().parent_path(), std::filesystem::perms::all);

        std::string config =
            ChildProcess::fileText(std::filesystem::path(TYCOON_SOURCE_DIR) / "deploy/nginx.conf");
        const std::string account = ::geteuid() == 0 ? "user root;" : "";
        struct Line {
            std::string from, to;
            std::size_t times;
        };
        for (const auto& [from, to, times] : std::vector<Line>{
                 {"user www-data;", account, 1},
                 {"/run/hash-farms-nginx.pid", (folder_ / "nginx.pid").string(), 1},
                 {"/var/log/nginx/hash-farms-error.log", (folder_ / "error.log").string(), 1},
                 {"/var/cache/nginx/hash-farms", (folder_ / "cache").string(), 1},
                 // in the price's servers and in the history's
                 {"server 127.0.0.1:8080", "server 127.0.0.1:" + std::to_string(first_->port()), 2},
                 {"server 127.0.0.1:8081", "server 127.0.0.1:" + std::to_string(second_->port()), 2},
                 {"listen 80;", std::string("listen 127.0.0.1:") + portMark + ";", 1},
                 {"root /srv/hash-farms/site;", "root " + web_.root().string() + ";", 1}}) {
            ASSERT_EQ(replaceAll(config, from, to), times) << "deploy/nginx.conf no longer holds " << from;
        }
        std::size_t temps = 0;
        for (auto at = config.find("/var/lib/nginx/hash-farms"); at != std::string::npos;
             at = config.find("/var/lib/nginx/hash-farms")) {
            config.replace(at, 25, (folder_ / "temp").string());
            ++temps;
        }
        ASSERT_EQ(temps, 5u);
        startFront(config);
        if (HasFatalFailure()) {
            return;
        }
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (rawGet(port_, "/index.html").status != 200 && std::chrono::steady_clock::now() < giveUp) {
            ASSERT_FALSE(nginx_->exitStatus(0ms).has_value())
                << ChildProcess::fileText(folder_ / "stderr.log")
                << ChildProcess::fileText(folder_ / "error.log");
            std::this_thread::yield();
        }
        ASSERT_EQ(rawGet(port_, "/index.html").status, 200) << ChildProcess::fileText(folder_ / "error.log");
    }

    // Starts nginx on a port that was free a moment ago. Another process may take that port before
    // nginx binds it, and would then answer in its place, so the front counts as started only once
    // nginx has written its pid file, which it does after binding its listen address (and after
    // setting up its signals, so a SIGQUIT stops it gracefully). A port taken meanwhile makes nginx
    // give up; the start is tried again on another.
    void startFront(const std::string& config) {
        const auto pidFile = folder_ / "nginx.pid";
        std::string logs;
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = freeLoopbackPort();
            std::string text = config;
            replaceAll(text, portMark, std::to_string(port_));
            { std::ofstream(folder_ / "nginx.conf") << text; }
            for (const char* stale : {"nginx.pid", "startup.log", "error.log"}) {
                std::filesystem::remove(folder_ / stale);
            }
            nginx_ = std::make_unique<ChildProcess>(
                nginxProgram,
                std::vector<std::string>{"-p", folder_.string(), "-c", (folder_ / "nginx.conf").string(),
                                         "-e", (folder_ / "startup.log").string(), "-g", "daemon off;"},
                folder_ / "stderr.log");
            const std::string own = std::to_string(nginx_->pid()) + "\n";
            const auto giveUp = std::chrono::steady_clock::now() + 15s;
            while (ChildProcess::fileText(pidFile) != own && std::chrono::steady_clock::now() < giveUp &&
                   !nginx_->exitStatus(10ms).has_value()) {
            }
            if (ChildProcess::fileText(pidFile) == own) {
                return;
            }
            logs = ChildProcess::fileText(folder_ / "stderr.log") +
                   ChildProcess::fileText(folder_ / "startup.log") +
                   ChildProcess::fileText(folder_ / "error.log");
            nginx_.reset();
            if (logs.find("Address already in use") == std::string::npos) {
                break;
            }
        }
        FAIL() << "nginx did not start:\n" << logs;
    }

    void TearDown() override {
        if (nginx_) {
            nginx_->signal(SIGQUIT);
            EXPECT_TRUE(nginx_->exitStatus(10s).has_value());
            nginx_.reset();
        }
        beforeServersStop();
        second_.reset();
        first_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Each line in `extraHeaders` must bring its own line ending, because the blank line that
    // closes the request follows it directly.
    RawAnswer ask(const std::string& path, const std::string& extraHeaders = {}) {
        return rawRequest(port_, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                     extraHeaders + "\r\n");
    }

    virtual void beforeServersStop() {}

    WebFolder web_;
    FakeUpstream coinbase_;
    UpstreamCount upstream_;
    ServerLog log_{[this](std::string_view line) { upstream_.add(line); }};
    FakeServerClock clock_;
    std::unique_ptr<RunningServer> first_, second_;
    std::filesystem::path folder_;
    std::unique_ptr<ChildProcess> nginx_;
    int port_ = 0;
};

// 400 price requests from 20 players at once, all within one cache period: nginx lets one through
// to one of the two servers and answers the rest from its cache.
TEST_F(NginxFrontTest, ManyPlayersCostOneUpstreamCallPerCachePeriod) {
    // The players only count their good answers, from 20 threads at once, hence the atomic; the
    // checks follow after the joins.
    std::atomic<int> good{0};
    std::vector<std::thread> players;
    for (int p = 0; p < 20; ++p) {
        players.emplace_back([&] {
            for (int r = 0; r < 20; ++r) {
                const auto answer = ask("/v2/assets/bitcoin");
                // Parsing without exceptions turns a broken body into a value that is not an
                // object. It counts as a bad answer, where an exception leaving the thread would
                // end the test program.
                const auto body = nlohmann::json::parse(answer.body, nullptr, false);
                const bool priced = answer.status == 200 && body.is_object() && body.contains("data") &&
                                    body["data"].value("priceUsd", "") == "67012.50";
                good += priced ? 1 : 0;
            }
        });
    }
    for (auto& player : players) {
        player.join();
    }
    EXPECT_EQ(good, 400);
    // One call for both servers together: had nginx let a request through to each of them, the
    // count would be 2.
    EXPECT_EQ(coinbase_.calls(), 1);
    const auto answer = ask("/v2/assets/bitcoin");
    EXPECT_THAT(answer.head, HasSubstr("X-Cache: HIT"));
    EXPECT_THAT(answer.head, HasSubstr("Cache-Control: public, max-age=60"));
}

TEST_F(NginxFrontTest, AnUnansweredPriceIsNeverKept) {
    // SetUp asks only for the index page, so no price has been cached when the upstream starts to
    // fail.
    coinbase_.answer(500, "{}");
    clock_.advance(61s);  // both servers' own caches are out of date
    EXPECT_EQ(ask("/v2/assets/bitcoin").status, 503);
    coinbase_.answer(200, R"({"data":{"amount":"70000.5"}})");
    clock_.advance(2s);  // past the servers' one-second hold of a failed round
    // Moving clock_ does not age anything in nginx. Had it kept the 503, this request, moments
    // later in real time, would get it again.
    const auto answer = ask("/v2/assets/bitcoin");
    EXPECT_EQ(answer.status, 200);
    EXPECT_THAT(answer.body, HasSubstr("70000.5"));
}

// The history goes through the front too, each query its own cached answer.
TEST_F(NginxFrontTest, PassesTheHistoryOnKeyedByItsQuery) {
    ASSERT_EQ(ask("/v2/assets/bitcoin").status, 200);
    // The server that fetched the price stores it on its history thread, and the front may ask the
    // other one: wait until the price is stored, each look its own query so no cached answer hides it.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    for (int look = 0; std::chrono::steady_clock::now() < giveUp; ++look) {
        // The window reaches a minute to either side of the fake clock's start, and `look` moves
        // its end by one millisecond per round, which makes each URL new to the cache.
        const std::int64_t now = FakeServerClock::startUnixMs;
        const auto seen = ask("/v2/assets/bitcoin/history?interval=m1&start=" + std::to_string(now - 60'000) +
                              "&end=" + std::to_string(now + 60'000 + look));
        if (seen.status == 200 && seen.body != R"({"data":[]})")
            break;
        std::this_thread::yield();
    }
    // This query has not been sent before, so it is answered by a server. The price text
    // "67012.50" comes back as "67012.5", and the time is 2026-03-01T12:00:00Z in milliseconds.
    const auto day = ask("/v2/assets/bitcoin/history?interval=m1");
    EXPECT_EQ(day.status, 200);
    EXPECT_EQ(day.body, R"({"data":[{"priceUsd":"67012.5","time":1772366400000}]})");
    EXPECT_THAT(day.head, HasSubstr("Cache-Control: public, max-age=60"));
    // A window in the first millisecond of 1970 holds no prices: that is an empty list with status
    // 200, not an error.
    const auto empty = ask("/v2/assets/bitcoin/history?interval=m1&start=0&end=1");
    EXPECT_EQ(empty.status, 200);
    EXPECT_EQ(empty.body, R"({"data":[]})");
    // Repeats the query of `day` exactly, so it must come from the cache although other queries
    // were asked in between.
    EXPECT_THAT(ask("/v2/assets/bitcoin/history?interval=m1").head, HasSubstr("X-Cache: HIT"));
    EXPECT_EQ(ask("/v2/assets/bitcoin/history?interval=y1").status, 400);
}

TEST_F(NginxFrontTest, ServesTheSiteWithItsCompressedCopiesAndCachingHeaders) {
    // A client that takes both encodings gets brotli, even when it names gzip first.
    const auto br = ask("/game.wasm", "Accept-Encoding: gzip, br\r\n");
    EXPECT_EQ(br.status, 200);
    EXPECT_EQ(br.body, "brotli bytes");
    EXPECT_THAT(br.head, HasSubstr("Content-Encoding: br"));
    EXPECT_THAT(br.head, HasSubstr("Content-Type: application/wasm"));
    EXPECT_THAT(br.head, HasSubstr("Vary: Accept-Encoding"));
    EXPECT_THAT(br.head, HasSubstr("Cache-Control: no-cache"));
    const auto gzip = ask("/game.wasm", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(gzip.body, "gzip bytes");
    EXPECT_THAT(gzip.head, HasSubstr("Content-Encoding: gzip"));
    EXPECT_EQ(ask("/game.wasm").body, WebFolder::contentOf("game.wasm"));

    const auto head = ask("/index.html").head;
    const auto at = head.find("ETag: ");
    ASSERT_NE(at, std::string::npos);
    // 6 is the length of "ETag: ". The value runs to the end of the line and keeps its quotes,
    // since If-None-Match must repeat it unchanged.
    const auto etag = head.substr(at + 6, head.find("\r\n", at) - at - 6);
    EXPECT_EQ(ask("/index.html", "If-None-Match: " + etag + "\r\n").status, 304);
    EXPECT_EQ(ask("/.hidden").status, 404);
    // The raw request sends the dots as written; a path that climbs above the root is refused with
    // 400 before a file is looked up.
    EXPECT_EQ(ask("/../secret.txt").status, 400);
}

// One price answer for two seconds of real time, so a test can cross its expiry, from a source
// that takes half a second, so refreshing takes a while.
class NginxExpiryTest : public NginxFrontTest {
protected:
    void configure(ServerOptions& options) override {
        options.cacheFor = 2s;
        coinbase_.answer(200, R"({"data":{"amount":"67012.50"}})", 500ms);
    }
    const ServerClock& serverClock() override { return realClock_; }

    SystemServerClock realClock_;

    // `count` price requests from 20 players at once; how many got the price.
    int burst(int count) {
        std::atomic<int> good{0};
        std::vector<std::thread> players;
        for (int p = 0; p < 20; ++p) {
            players.emplace_back([&] {
                for (int r = 0; r < count / 20; ++r) {
                    const auto answer = ask("/v2/assets/bitcoin");
                    good += answer.status == 200 && answer.body.find("67012.50") != std::string::npos ? 1 : 0;
                }
            });
        }
        for (auto& player : players) {
            player.join();
        }
        return good;
    }
};

// 1,001 requests: the first, 500 more in its period and 500 in a burst just after it has ended: the
// expired answer is served while one request refreshes it, so two requests in all reach the
// servers (the first fill and the one refresh), not one per player at the moment of expiry.
TEST_F(NginxExpiryTest, AtExpiryOneRequestRefreshesWhileTheOthersGetTheKeptAnswer) {
    ASSERT_EQ(ask("/v2/assets/bitcoin").status, 200);
    const auto filled = std::chrono::steady_clock::now();
    EXPECT_EQ(burst(500), 500);
    // nginx counts max-age in whole seconds: the answer is fresh to the end of the second 2 s on, so
    // it has expired 3 s after the fill however the seconds fall (what the test is about).
    std::this_thread::sleep_until(filled + 3s);
    EXPECT_EQ(burst(500), 500);
    EXPECT_EQ(upstream_.price(), 2) << "the fill and one refresh";
    EXPECT_THAT(ask("/v2/assets/bitcoin").head, HasSubstr("stale-while-revalidate=3"))
        << "one source of 3 s: the longest a refresh may take";
}

// The price for a second at a time, in front of servers whose history never answers until the
// test ends.
class NginxFloodTest : public NginxFrontTest {
protected:
    void configure(ServerOptions& options) override { options.cacheFor = 1s; }
    PriceHistory* history() override { return &slowHistory_; }
    void beforeServersStop() override { slowHistory_.open(); }

    GatedHistory slowHistory_;
};

// 64 connections of one player asking a month at h1 each, while three other players ask the price
// 100 times each over 8 s (past the history's 5 s timeout): the front refuses most of the flood at
// once and cuts the rest at its own timeout, the price refreshes at each expiry all along, and
// every price request is answered.
TEST_F(NginxFloodTest, AFloodOfSlowHistoryQueriesNeverTouchesThePrice) {
    ASSERT_EQ(askFrom(2, port_, "/v2/assets/bitcoin").status, 200);
    const std::int64_t now = FakeServerClock::startUnixMs;
    std::vector<int> flood;
    for (std::int64_t n = 0; n < 64; ++n) {
        flood.push_back(rawSend(port_, "GET /v2/assets/bitcoin/history?interval=h1&start=" +
                                           std::to_string(now - 30 * 86'400'000LL + n) +
                                           "&end=" + std::to_string(now) +
                                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    }
    const int before = upstream_.price();
    const auto started = std::chrono::steady_clock::now();
    std::atomic<int> good{0};
    std::vector<std::thread> players;
    for (int player = 3; player <= 5; ++player) {
        players.emplace_back([&, player] {
            for (int r = 1; r <= 100; ++r) {
                good += askFrom(player, port_, "/v2/assets/bitcoin").status == 200 ? 1 : 0;
                std::this_thread::sleep_until(started +
                                              r * 80ms);  // a player's pace, not a wait for anything
            }
        });
    }
    for (auto& player : players) {
        player.join();
    }
    EXPECT_EQ(good, 300);
    // nginx counts an answer's max-age in whole seconds, so one of max-age=1 is kept until the end
    // of the next second and the price is refreshed every 2 s: 3 or 4 times in the players' 8 s,
    // as the seconds fall. The last of them comes after the history's queries were cut at 5 s.
    EXPECT_GE(upstream_.price() - before, 3) << "the price went on being refreshed from the servers";
    EXPECT_GT(upstream_.lastPrice(), started + 5s) << "the price was refreshed after the history timed out";

    std::map<int, int> statuses;
    for (const int sock : flood) {
        ++statuses[rawReceive(sock).status];
    }
    EXPECT_GE(statuses[429], 58) << "the front lets a player's burst of six through";
    EXPECT_EQ(statuses[429] + statuses[504], 64)
        << "every query answered by the time the price's players are done";
}

}  // namespace

// The synced games pass through the front with their methods, headers and bodies, each answer the
// server's own (never one kept by the front), while other paths still take only GET and HEAD.
TEST_F(NginxFrontTest, PassesTheSyncedGamesThroughUncached) {
    const OpenSslCrypto crypto;
    const Settings defaults;
    const std::string save =
        SaveCodec(crypto, defaults.text("encryptKey"), defaults.text("initVector")).encode(PlayerData{});
    httplib::Client front("127.0.0.1", port_);
    const auto created = front.Post("/v2/sync", save, "text/plain");
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 201) << created->body;
    const std::string code = nlohmann::json::parse(created->body)["code"];

    const auto written = front.Put("/v2/sync", {{"Sync-Code", code}, {"If-Match", "1"}}, save, "text/plain");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->status, 200) << written->body;
    for (int i = 0; i < 2; ++i) {
        const auto read = front.Get("/v2/sync", {{"Sync-Code", code}});
        ASSERT_TRUE(read);
        EXPECT_EQ(read->status, 200);
        EXPECT_EQ(nlohmann::json::parse(read->body)["version"], 2);
        EXPECT_EQ(read->get_header_value("Cache-Control"), "no-store");
        EXPECT_NE(read->get_header_value("X-Cache"), "HIT");
    }
    const auto stale = front.Put("/v2/sync", {{"Sync-Code", code}, {"If-Match", "1"}}, save, "text/plain");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 409);

    EXPECT_EQ(front.Post("/index.html", "x", "text/plain")->status, 405);
    EXPECT_EQ(front.Patch("/v2/sync", {{"Sync-Code", code}}, "x", "text/plain")->status, 405);
    const auto forgot = front.Delete("/v2/sync", {{"Sync-Code", code}});
    ASSERT_TRUE(forgot);
    EXPECT_EQ(forgot->status, 204);
    EXPECT_EQ(front.Get("/v2/sync", {{"Sync-Code", code}})->status, 404);
}
