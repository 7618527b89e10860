// The history endpoint under a crowd, over loopback HTTP in front of a history whose reads wait
// for the test: one client's flood waits in a short line of its own, a full line is refused with a
// time to come back, and a query whose client has hung up is never read. Behind a trusted front
// the client is the address it forwards.
#include "server/TycoonServer.h"

#include "GatedHistory.h"
#include "RawHttp.h"
#include "ServerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

constexpr std::int64_t t0 = FakeServerClock::startUnixMs;

class HistoryCrowdTest : public ServerFixture {
protected:
    HistoryCrowdTest() {
        options_.sources = {};
        options_.trustedProxies = {"127.0.0.1"};
        options_.historyPerClient = 4;
        options_.historyWaiting = 64;
    }

    // The reads the server still waits on go ahead, so it can stop.
    void TearDown() override {
        history_.open();
        ServerFixture::TearDown();
    }

    void start() { ServerFixture::start(&history_); }

    // A day's query of its own (`n` makes the range distinct, so no kept answer serves it) from
    // `client` as the front forwards it; the socket to read the answer from.
    int ask(const std::string& client, std::int64_t n) {
        return rawSend(port_, "GET /v2/assets/bitcoin/history?interval=h1&start=" + std::to_string(t0 + n) +
                                  "&end=" + std::to_string(t0 + 86'400'000) +
                                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nX-Forwarded-For: " +
                                  client + "\r\n\r\n");
    }

    // The answers on `socks` that come while the gate stays shut, once `count` have (or after 10 s);
    // the other sockets stay in `socks`, unread.
    static std::vector<RawAnswer> answeredNow(std::vector<int>& socks, std::size_t count) {
        std::vector<RawAnswer> answers;
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (answers.size() < count && std::chrono::steady_clock::now() < giveUp) {
            std::vector<pollfd> watched;
            for (const int sock : socks) {
                watched.push_back({sock, POLLIN, 0});
            }
            ::poll(watched.data(), watched.size(), 100);
            for (const pollfd& one : watched) {
                if (one.revents != 0) {
                    answers.push_back(rawReceive(one.fd));
                    std::erase(socks, one.fd);
                }
            }
        }
        return answers;
    }

    // Waits until the server holds `count` connections (or 10 s have gone).
    void waitForConnections(std::size_t count) {
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (server().openConnections() != count && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::yield();
        }
        ASSERT_EQ(server().openConnections(), count);
    }

    GatedHistory history_;
};

// 64 connections of one player asking long ranges at once: four go into the line, the rest are
// told at once to come back, and another player's query is read fifth, not sixty-fifth.
TEST_F(HistoryCrowdTest, OneClientsFloodWaitsInAShortLineOfItsOwn) {
    start();
    std::vector<int> flood{ask("10.0.0.1", 0)};
    ASSERT_EQ(history_.read(1).size(), 1u);
    for (std::int64_t n = 1; n < 64; ++n) {
        flood.push_back(ask("10.0.0.1", n));
    }
    const auto refused = answeredNow(flood, 60);
    ASSERT_EQ(refused.size(), 60u);
    for (const RawAnswer& answer : refused) {
        EXPECT_EQ(answer.status, 429);
        EXPECT_THAT(answer.head, HasSubstr("Retry-After: 1"));
        EXPECT_THAT(answer.head, HasSubstr("Cache-Control: no-store"));
    }
    const int other = ask("10.0.0.2", 1000);
    history_.open();
    EXPECT_EQ(rawReceive(other).status, 200);
    ASSERT_EQ(flood.size(), 4u);
    for (const int sock : flood) {
        EXPECT_EQ(rawReceive(sock).status, 200);
    }
    const auto read = history_.read(5);
    EXPECT_EQ(read.size(), 5u);
    EXPECT_EQ(std::count(read.begin(), read.end(), t0 + 1000), 1);
}

TEST_F(HistoryCrowdTest, AFullLineIsAnswered503WithATimeToComeBack) {
    options_.historyWaiting = 2;
    start();
    const int running = ask("10.0.0.1", 0);
    ASSERT_EQ(history_.read(1).size(), 1u);
    std::vector<int> others{ask("10.0.0.2", 1), ask("10.0.0.3", 2), ask("10.0.0.4", 3)};
    const auto refused = answeredNow(others, 1);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].status, 503);
    EXPECT_THAT(refused[0].head, HasSubstr("Retry-After: 1"));
    EXPECT_THAT(refused[0].head, HasSubstr("Cache-Control: no-store"));
    history_.open();
    EXPECT_EQ(rawReceive(running).status, 200);
    for (const int sock : others) {
        EXPECT_EQ(rawReceive(sock).status, 200);
    }
}

// Players who close the page while their query waits cost the store nothing.
TEST_F(HistoryCrowdTest, AQueryWhoseClientHasGoneIsNeverRead) {
    start();
    const int running = ask("10.0.0.1", 0);
    ASSERT_EQ(history_.read(1).size(), 1u);
    std::vector<int> gone;
    for (std::int64_t n = 1; n <= 3; ++n) {
        gone.push_back(ask("10.0.0.2", n));
    }
    waitForConnections(4);
    for (const int sock : gone) {
        ::close(sock);
    }
    waitForConnections(1);  // each hang-up noticed while its query waits
    const int stays = ask("10.0.0.3", 1000);
    waitForConnections(2);
    history_.open();
    EXPECT_EQ(rawReceive(running).status, 200);
    EXPECT_EQ(rawReceive(stays).status, 200);
    EXPECT_EQ(history_.read(2), (std::vector<std::int64_t>{t0, t0 + 1000}));
}

// Without --trusted-proxy, a forwarded address is the client's own claim and changes nothing: all of
// these come from 127.0.0.1, whatever they say.
TEST_F(HistoryCrowdTest, AForwardedAddressCountsOnlyFromATrustedProxy) {
    options_.trustedProxies = {};
    start();
    std::vector<int> asked{ask("10.0.0.1", 0)};
    ASSERT_EQ(history_.read(1).size(), 1u);
    for (std::int64_t n = 1; n < 6; ++n) {
        asked.push_back(ask("10.0.0." + std::to_string(n + 1), n));
    }
    const auto refused = answeredNow(asked, 2);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].status, 429);
    EXPECT_EQ(refused[1].status, 429);
    history_.open();
    for (const int sock : asked) {
        EXPECT_EQ(rawReceive(sock).status, 200);
    }
}

}  // namespace
