// deploy/nginx.conf as shipped, run by Debian's nginx on loopback in front of two tycoon-server
// processes: many players asking for the price cost one upstream call per cache period, and the
// site's files come from nginx with their pre-compressed copies and caching headers. Only the
// lines marked for a deployment (ports, folders, account) are rewritten for the test.
#include "server/TycoonServer.h"

#include "ChildProcess.h"
#include "FakeUpstream.h"
#include "RawHttp.h"
#include "WebFolder.h"
#include "server/FakeServerClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// An absolute path, so PATH plays no part. SetUp looks for it first and stops with a hint about
// the install script when it is absent.
const std::filesystem::path nginxProgram = "/usr/sbin/nginx";

// The zeroed address leaves the port at 0, which makes the kernel pick an unused one; getsockname
// then reads back which. The socket is closed before returning so that nginx can bind the same
// number itself.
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

// Replaces `from` by `to`, which must occur in the shipped file exactly once.
bool replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    // The second search starts one character after the first hit, so a repeated text is refused
    // just like a missing one, and `text` is left as it was.
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
        return false;
    }
    text.replace(at, from.size(), to);
    return true;
}

// Runs one server on a thread of its own for as long as the object lives. The member order
// matters: server_ is built first, bind() then yields the port, and only after that does the
// thread enter run(), so port() is valid as soon as the constructor returns.
class RunningServer {
public:
    RunningServer(ServerOptions options, ServerLog& log, const ServerClock& clock)
        : server_(options, log, clock), port_(server_.bind()), thread_([this] { server_.run(); }) {}
    ~RunningServer() {
        // stop() has to come before join(): the thread ends only when run() returns, and join()
        // would otherwise wait forever.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    TycoonServer server_;
    int port_;
    std::thread thread_;
};

// Builds the whole chain for each test: a raw request goes to nginx, from there to one of two
// servers, and from there to a fake Coinbase. The servers share the log, the fake clock and the
// history file. nginx is a separate process and knows nothing of the fake clock.
class NginxFrontTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(nginxProgram)) << "script/bootstrap installs nginx-light";
        // The copies hold readable words instead of real compressed data, so a body tells at once
        // which file nginx picked.
        std::ofstream(web_.root() / "game.wasm.br", std::ios::binary) << "brotli bytes";
        std::ofstream(web_.root() / "game.wasm.gz", std::ios::binary) << "gzip bytes";
        coinbase_.answer(200, R"({"data":{"amount":"67012.50"}})");
        ServerOptions options;
        // Port 0 lets each of the two servers bind a port of its own, which is read back below for
        // the nginx config.
        options.port = 0;
        options.webDir = web_.root();
        options.historyFile = web_.root().parent_path() / "history.sqlite";  // both servers share it
        options.sources = {"coinbase"};
        options.sourceUrls = {{"coinbase", coinbase_.baseUrl()}};
        options.cacheFor = 60s;  // one period for the whole test
        first_ = std::make_unique<RunningServer>(options, log_, clock_);
        second_ = std::make_unique<RunningServer>(options, log_, clock_);

        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer and
        // not a literal.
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
        port_ = freeLoopbackPort();
        // Started as root, nginx would hand its workers to the configured account; naming root
        // keeps their access to the test's folders. For an ordinary user the directive has no
        // effect, so it is dropped.
        const std::string account = ::geteuid() == 0 ? "user root;" : "";
        // Each text must still be in the shipped file exactly once. Otherwise SetUp fails here,
        // before nginx could start with a system path or port left in place.
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"user www-data;", account},
                 {"/run/hash-farms-nginx.pid", (folder_ / "nginx.pid").string()},
                 {"/var/log/nginx/hash-farms-error.log", (folder_ / "error.log").string()},
                 {"/var/cache/nginx/hash-farms", (folder_ / "cache").string()},
                 {"server 127.0.0.1:8080", "server 127.0.0.1:" + std::to_string(first_->port())},
                 {"server 127.0.0.1:8081", "server 127.0.0.1:" + std::to_string(second_->port())},
                 {"listen 80;", "listen 127.0.0.1:" + std::to_string(port_) + ";"},
                 {"root /srv/hash-farms/site;", "root " + web_.root().string() + ";"}}) {
            ASSERT_TRUE(replaceOnce(config, from, to)) << "deploy/nginx.conf no longer holds " << from;
        }
        // This prefix occurs once per temp folder, five in all, so replaceOnce would refuse it.
        std::size_t temps = 0;
        for (auto at = config.find("/var/lib/nginx/hash-farms"); at != std::string::npos;
             at = config.find("/var/lib/nginx/hash-farms")) {
            // 25 is the length of the searched prefix. The replacement does not contain that
            // prefix, so searching again from the start comes to an end.
            config.replace(at, 25, (folder_ / "temp").string());
            ++temps;
        }
        ASSERT_EQ(temps, 5u);
        std::ofstream(folder_ / "nginx.conf") << config;

        // With "daemon off;" nginx stays in the foreground, so the child process held here is the
        // nginx master itself and can be signalled and waited for. The -e file takes messages
        // written before the config's own error log is open.
        nginx_ = std::make_unique<ChildProcess>(
            nginxProgram,
            std::vector<std::string>{"-p", folder_.string(), "-c", (folder_ / "nginx.conf").string(), "-e",
                                     (folder_ / "startup.log").string(), "-g", "daemon off;"},
            folder_ / "stderr.log");
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        // Polls until the site answers. An nginx that has already exited, for instance over a
        // config error, fails at once with its logs instead of using up the ten seconds.
        while (rawGet(port_, "/index.html").status != 200 && std::chrono::steady_clock::now() < giveUp) {
            ASSERT_FALSE(nginx_->exitStatus(0ms).has_value())
                << ChildProcess::fileText(folder_ / "stderr.log")
                << ChildProcess::fileText(folder_ / "error.log");
            std::this_thread::yield();
        }
        // The loop also ends at the deadline, so success is checked once more.
        ASSERT_EQ(rawGet(port_, "/index.html").status, 200) << ChildProcess::fileText(folder_ / "error.log");
    }

    void TearDown() override {
        // TearDown runs even when SetUp stopped early, and then nginx may not have been started.
        if (nginx_) {
            // SIGQUIT asks nginx for a graceful stop, letting open requests finish. The servers
            // behind it go down only afterwards.
            nginx_->signal(SIGQUIT);
            EXPECT_TRUE(nginx_->exitStatus(10s).has_value());
            nginx_.reset();
        }
        second_.reset();
        first_.reset();
        std::error_code ignored;
        // The error_code form keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(folder_, ignored);
    }

    // Each line in `extraHeaders` must bring its own line ending, because the blank line that
    // closes the request follows it directly.
    RawAnswer ask(const std::string& path, const std::string& extraHeaders = {}) {
        return rawRequest(port_, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                                     extraHeaders + "\r\n");
    }

    WebFolder web_;
    FakeUpstream coinbase_;
    ServerLog log_{[](std::string_view) {}};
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

}  // namespace
