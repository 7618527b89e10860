// The server under abuse, over real loopback sockets: idle and dripping connections, heads that
// never end, ambiguous framing, crowds from one address, and price sources that trickle or flood
// their headers. A normal player must keep being served throughout.
#include "server/TycoonServer.h"

#include "FakeUpstream.h"
#include "LoopbackSocket.h"
#include "ServerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::HasSubstr;
using testing::StartsWith;

const std::string plainGet = "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Counts status lines: a smuggled second request would show as a second answer.
std::size_t answersIn(const std::string& bytes) {
    std::size_t count = 0;
    for (auto at = bytes.find("HTTP/1.1 "); at != std::string::npos; at = bytes.find("HTTP/1.1 ", at + 1)) {
        ++count;
    }
    return count;
}

// A price source that accepts and then sends its answer's head one line at a time, a line every
// `pace`, forever; or all at once, `floodBytes` of header lines. Either way no body ever comes.
class TricklingSource {
public:
    TricklingSource(std::chrono::milliseconds pace, std::size_t floodBytes = 0)
        : pace_(pace), floodBytes_(floodBytes) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~TricklingSource() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void serve() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        char request[4096];
        ::recv(client, request, sizeof request, 0);
        std::string head = "HTTP/1.1 200 OK\r\n";
        if (floodBytes_ > 0) {
            while (head.size() < floodBytes_) {
                head += "X-Flood: " + std::string(100, 'f') + "\r\n";
            }
            ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
        }
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (floodBytes_ == 0) {
                ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
                head = "X-Drip: a\r\n";
            }
            stop_.wait_for(lock, pace_, [this] { return stopping_; });
        }
        ::close(client);
    }

    std::chrono::milliseconds pace_;
    std::size_t floodBytes_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
};

class ServerAbuseTest : public ServerFixture {
protected:
    ServerAbuseTest() {
        raiseDescriptorLimit();
        coinbase_.answer(200, R"({"data":{"amount":"67012.50"}})");
        options_.historyFile = web_.root().parent_path() / "history.sqlite";
        options_.sources = {"coinbase"};
        options_.sourceUrls = {{"coinbase", coinbase_.baseUrl()}};
    }

    // Accepting runs on the server's threads: wait until it has taken `count` connections.
    bool waitForOpen(std::size_t count) {
        const auto giveUp = Clock::now() + 10s;
        while (server().openConnections() != count && Clock::now() < giveUp) {
            std::this_thread::yield();
        }
        return server().openConnections() == count;
    }

    // One GET on a connection of its own; the status, or 0 when none came.
    int statusOf(const std::string& request, const char* from = "127.0.0.1") {
        LoopbackSocket socket(port_, from);
        if (!socket.connected() || !socket.send(request)) {
            return 0;
        }
        const auto answer = socket.readAnswer(5s);
        return answer.starts_with("HTTP/1.1 ") ? std::stoi(answer.substr(9, 3)) : 0;
    }

    FakeUpstream coinbase_;
};

// 500 connections that never send a byte and 100 that send one header line every 10 ms stay open
// while a player asks 200 times; every answer comes back, the slowest 1% within 100 ms.
TEST_F(ServerAbuseTest, KeepsAnsweringAPlayerWhileHundredsOfConnectionsIdleOrDrip) {
    options_.headerTimeout = 120s;  // the abusers must outlast the player's requests
    options_.idleTimeout = 120s;
    options_.maxPerClient = 1000;
    start();
    std::vector<std::unique_ptr<LoopbackSocket>> idle;
    for (int i = 0; i < 500; ++i) {
        idle.push_back(std::make_unique<LoopbackSocket>(port_, "127.0.0.2"));
        ASSERT_TRUE(idle.back()->connected());
    }
    std::vector<std::unique_ptr<LoopbackSocket>> dripping;
    for (int i = 0; i < 100; ++i) {
        dripping.push_back(std::make_unique<LoopbackSocket>(port_, "127.0.0.3"));
        ASSERT_TRUE(dripping.back()->send("GET / HTTP/1.1\r\n"));
    }
    ASSERT_TRUE(waitForOpen(600));

    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread dripper([&] {
        std::unique_lock lock(mutex);
        while (!done.wait_for(lock, 10ms, [&] { return finished; })) {
            for (auto& socket : dripping) {
                socket->send("X-Drip: a\r\n");
            }
        }
    });

    std::vector<double> latencies;
    int answered = 0;
    auto player = std::make_unique<LoopbackSocket>(port_);
    for (int i = 0; i < 200; ++i) {
        const auto sent = Clock::now();
        const std::string request =
            i % 2 == 0 ? plainGet : "GET /v2/assets/bitcoin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        const auto answer = player->send(request) ? player->readAnswer(5s) : std::string();
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        answered += answer.starts_with("HTTP/1.1 200 ") ? 1 : 0;
        if (answer.find("Connection: close") != std::string::npos) {
            player = std::make_unique<LoopbackSocket>(port_);  // a kept-alive connection's last request
        }
    }
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    done.notify_all();
    dripper.join();

    EXPECT_EQ(answered, 200);
    std::sort(latencies.begin(), latencies.end());
    EXPECT_LT(latencies[197], 100.0) << "p99 in ms";
    EXPECT_GE(server().openConnections(), 600u) << "the abusers were still connected";
}

// A head that keeps coming a line every 20 ms is cut at its total deadline: no byte resets it.
// The connection is closed without an answer (the deadline closes the socket).
TEST_F(ServerAbuseTest, CutsAHeadThatDripsPastItsDeadline) {
    options_.headerTimeout = 300ms;
    start();
    LoopbackSocket socket(port_);
    ASSERT_TRUE(socket.send("GET / HTTP/1.1\r\n"));
    const auto sent = Clock::now();
    LoopbackSocket::Received received;
    while (!received.closed && Clock::now() - sent < 5s) {
        socket.send("X-Drip: a\r\n");
        auto more = socket.readUntilClosed(20ms);
        received.bytes += more.bytes;
        received.closed = more.closed;
    }
    EXPECT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, "") << "no answer to half a request";
    EXPECT_LT(Clock::now() - sent, 2s);
}

// A large file goes out by sendfile, waiting whenever the client's socket is full: a client that
// stops reading is cut off at the same deadline as one that stops sending.
TEST_F(ServerAbuseTest, CutsAClientThatStopsReadingALargeFile) {
    options_.headerTimeout = 300ms;
    std::ofstream(web_.root() / "large.bin", std::ios::binary) << std::string(16 << 20, 'x');
    start();
    LoopbackSocket socket(port_);
    ASSERT_TRUE(socket.send("GET /large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_TRUE(waitForOpen(1));
    const auto sent = Clock::now();
    EXPECT_TRUE(waitForOpen(0));
    EXPECT_LT(Clock::now() - sent, 3s);
}

TEST_F(ServerAbuseTest, ClosesAKeptAliveConnectionThatStaysIdle) {
    options_.idleTimeout = 200ms;
    start();
    LoopbackSocket socket(port_);
    ASSERT_TRUE(socket.send(plainGet));
    EXPECT_THAT(socket.readAnswer(5s), StartsWith("HTTP/1.1 200 "));
    const auto received = socket.readUntilClosed(5s);
    EXPECT_TRUE(received.closed);
    EXPECT_EQ(received.bytes, "");
}

TEST_F(ServerAbuseTest, CapsConnectionsPerAddressAndInTotal) {
    options_.maxPerClient = 3;
    options_.maxConnections = 5;
    options_.idleTimeout = 120s;  // the held connections send nothing and must stay counted
    start();
    std::vector<std::unique_ptr<LoopbackSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<LoopbackSocket>(port_, "127.0.0.2"));
    }
    ASSERT_TRUE(waitForOpen(3));

    LoopbackSocket fourth(port_, "127.0.0.2");
    EXPECT_TRUE(fourth.readUntilClosed(5s).closed) << "a fourth from one address is closed at once";
    EXPECT_EQ(statusOf(plainGet, "127.0.0.3"), 200) << "another address still gets in";
    ASSERT_TRUE(waitForOpen(3)) << "that player's connection is given back once it hangs up";

    held.push_back(std::make_unique<LoopbackSocket>(port_, "127.0.0.3"));
    held.push_back(std::make_unique<LoopbackSocket>(port_, "127.0.0.4"));
    ASSERT_TRUE(waitForOpen(5));
    LoopbackSocket overTotal(port_, "127.0.0.5");
    EXPECT_TRUE(overTotal.readUntilClosed(5s).closed) << "past the total, every address waits";

    held.erase(held.begin());
    ASSERT_TRUE(waitForOpen(4));
    EXPECT_EQ(statusOf(plainGet, "127.0.0.2"), 200) << "a freed place is given again";
}

// A crowd that connects before the server takes a single connection, more of it in the listen
// queue than one wake takes: each is given a session, or past its address's cap closed unread.
TEST_F(ServerAbuseTest, ACrowdWaitingInTheListenQueueIsEachServedOrCapped) {
    options_.maxPerClient = 100;
    options_.idleTimeout = 120s;  // the first connections must still be open when the last are read
    TycoonServer server(options_, log_, clock_);
    const int port = server.bind();
    ASSERT_GT(port, 0);
    const std::vector<const char*> addresses = {"127.0.0.2", "127.0.0.3"};
    std::vector<std::unique_ptr<LoopbackSocket>> crowd;
    for (int i = 0; i < 300; ++i) {
        crowd.push_back(std::make_unique<LoopbackSocket>(port, addresses[i % 2]));
        ASSERT_TRUE(crowd.back()->connected());
    }
    std::thread serving([&] { server.run(); });
    struct Stop {
        TycoonServer& server;
        std::thread& serving;
        ~Stop() {
            server.stop();
            serving.join();
        }
    } stop{server, serving};

    const auto giveUp = Clock::now() + 10s;
    while (server.openConnections() != 200 && Clock::now() < giveUp) {
        std::this_thread::yield();
    }
    ASSERT_EQ(server.openConnections(), 200u);
    std::vector<int> served(addresses.size(), 0);
    std::vector<int> silent(addresses.size(), 0);
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        crowd[i]->send(plainGet);  // fails on a closed one, which must then stay silent
        const auto answer = crowd[i]->readAnswer(5s);
        if (answer.starts_with("HTTP/1.1 200 ")) {
            ++served[i % 2];
        } else if (answer.empty()) {
            ++silent[i % 2];
        } else {
            ADD_FAILURE() << "connection " << i << " got " << answer.substr(0, 40);
        }
    }
    EXPECT_EQ(served, (std::vector<int>{100, 100}));
    EXPECT_EQ(silent, (std::vector<int>{50, 50}));
}

struct FramingCase {
    const char* name;
    std::string request;
};

class ServerFramingTest : public ServerAbuseTest, public testing::WithParamInterface<FramingCase> {};

// Each is answered 400 once and the connection closed, so the bytes after the head (which might be
// a second, smuggled request) are never read as a request.
TEST_P(ServerFramingTest, RefusesAmbiguousFramingAndCloses) {
    start();
    LoopbackSocket socket(port_);
    ASSERT_TRUE(socket.send(GetParam().request));
    const auto received = socket.readUntilClosed(5s);
    EXPECT_TRUE(received.closed);
    EXPECT_THAT(received.bytes, StartsWith("HTTP/1.1 400 "));
    EXPECT_EQ(answersIn(received.bytes), 1u) << received.bytes;
}

const std::string smuggled = "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerFramingTest,
    testing::Values(
        FramingCase{"DifferingContentLengths",
                    "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nContent-Length: " +
                        std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled},
        FramingCase{
            "LengthThenChunked",
            "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
                smuggled},
        FramingCase{
            "ChunkedThenLength",
            "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" +
                smuggled},
        FramingCase{"ChunkedGet", "GET / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                      std::string("2c\r\n") + smuggled.substr(0, 44) + "\r\n0\r\n\r\n"},
        FramingCase{"GetWithABody", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                                        std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled},
        FramingCase{"HeadWithABody", "HEAD / HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                                         std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled}),
    [](const auto& param) { return std::string(param.param.name); });

// The body of a GET sent in a later packet: the head alone is refused, so the late bytes are never
// taken for a request of their own.
TEST_F(ServerAbuseTest, NeverReadsAGetsLateBodyAsARequest) {
    start();
    LoopbackSocket socket(port_);
    ASSERT_TRUE(socket.send(
        "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n"));
    const auto first = socket.readAnswer(5s);
    socket.send(smuggled);
    const auto rest = socket.readUntilClosed(5s);
    EXPECT_THAT(first, StartsWith("HTTP/1.1 400 "));
    EXPECT_TRUE(rest.closed);
    EXPECT_EQ(answersIn(first + rest.bytes), 1u);
}

// A source that sends its head a line every 50 ms is given up at the upstream deadline: the
// players waiting get 503 by then, and meanwhile files are served as usual.
TEST_F(ServerAbuseTest, ASourceThatTricklesItsHeadersGivesA503WithinTheDeadline) {
    TricklingSource trickling(50ms);
    options_.sourceUrls = {{"coinbase", trickling.baseUrl()}};
    options_.upstreamTimeout = 1000ms;
    options_.maxPerClient = 1000;
    start();
    const auto asked = Clock::now();
    std::vector<std::future<int>> prices;
    for (int i = 0; i < 80; ++i) {
        prices.push_back(std::async(std::launch::async, [this] {
            return statusOf("GET /v2/assets/bitcoin HTTP/1.1\r\nHost: a\r\n\r\n");
        }));
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(statusOf(plainGet), 200);
    }
    EXPECT_LT(Clock::now() - asked, 1000ms) << "the files came while the round was under way";
    for (auto& price : prices) {
        EXPECT_EQ(price.get(), 503);
    }
    EXPECT_LT(Clock::now() - asked, 1000ms + 500ms);
}

TEST_F(ServerAbuseTest, ASourceWhoseHeadersHaveNoEndIsCutAtTheHeaderCap) {
    TricklingSource flooding(10ms, 20 * 1024 * 1024);
    options_.sourceUrls = {{"coinbase", flooding.baseUrl()}};
    std::string logged;
    std::mutex logMutex;
    ServerLog log([&](std::string_view line) {
        std::lock_guard lock(logMutex);
        logged += std::string(line) + "\n";
    });
    {
        const RunningServer flooded(options_, log, clock_);
        port_ = flooded.port();
        EXPECT_EQ(statusOf("GET /v2/assets/bitcoin HTTP/1.1\r\nHost: a\r\n\r\n"), 503);
    }
    EXPECT_THAT(logged, HasSubstr("coinbase did not answer: answer headers larger than 16384 bytes"));
}

}  // namespace
