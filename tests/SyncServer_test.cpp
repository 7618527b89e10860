// The synced games through the server over loopback HTTP: the API's answers, what it refuses
// (saves the game would refuse, sizes, codes, origins), the per-client limits on writes and on
// guessing codes, what it logs and what it never does (log a code, send CORS headers, let a cache
// keep a save), retention, and two servers sharing one PostgreSQL.
#include "server/TycoonServer.h"

#include "RawHttp.h"
#include "ScratchPostgres.h"
#include "ServerFixture.h"
#include "TempFolder.h"
#include "game/base/SaveCodec.h"
#include "host/native/OpenSslCrypto.h"
#include "server/SyncCode.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

struct Fixture {
    std::string settings;  // JSON
    std::string saveLine;
    std::string encryptKey, initVector;
};

const Fixture& fixture() {
    static const Fixture loaded = [] {
        std::ifstream in(std::string(TYCOON_SOURCE_DIR) + "/tests/fixtures/save-fixture.json");
        const auto json = nlohmann::json::parse(in);
        return Fixture{json["settings"].dump(), json["saveLine"].get<std::string>(),
                       json["settings"]["encryptKey"].get<std::string>(),
                       json["settings"]["initVector"].get<std::string>()};
    }();
    return loaded;
}

// A save line of the fixture's key holding `data`, whether or not the game would load it.
std::string lineOf(const PlayerData& data) {
    const OpenSslCrypto crypto;
    return SaveCodec(crypto, fixture().encryptKey, fixture().initVector).encode(data);
}

class SyncServerTest : public ServerFixture {
protected:
    SyncServerTest() {
        const auto settings = folder_.path() / "settings.json";
        std::ofstream(settings) << fixture().settings;
        options_.historyFile = folder_.path() / "data" / "prices.sqlite";
        options_.settingsFile = settings;
        options_.sources = {"coinbase"};
        options_.trustedProxies = {"127.0.0.1"};
    }

    // As the player at `client` (a forwarded address behind the trusted loopback front).
    httplib::Headers as(const std::string& client, httplib::Headers more = {}) const {
        more.emplace("X-Forwarded-For", client);
        return more;
    }

    httplib::Result create(const std::string& save, const std::string& client = "203.0.113.1") {
        return http().Post("/v2/sync", as(client), save, "text/plain");
    }
    httplib::Result read(const std::string& code, const std::string& client = "203.0.113.1") {
        return http().Get("/v2/sync", as(client, {{"Sync-Code", code}}));
    }
    httplib::Result write(const std::string& code, const std::string& ifMatch, const std::string& save,
                          const std::string& client = "203.0.113.1") {
        return http().Put("/v2/sync", as(client, {{"Sync-Code", code}, {"If-Match", ifMatch}}), save,
                          "text/plain");
    }

    httplib::Client http() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(10, 0);
        return client;
    }

    std::string createdCode(const std::string& client = "203.0.113.1") {
        const auto created = create(fixture().saveLine, client);
        if (!created || created->status != 201) {
            ADD_FAILURE() << "no code was created";
            return {};
        }
        return nlohmann::json::parse(created->body)["code"].get<std::string>();
    }

    // The codes in the server's SQLite file, looked at under the server.
    long long storedCodes() const {
        sqlite3* db = nullptr;
        long long count = -1;
        if (sqlite3_open_v2(options_.savesFileOrDefault().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sync_codes", -1, &select, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(select) == SQLITE_ROW) {
                count = sqlite3_column_int64(select, 0);
            }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        return count;
    }

    std::string logged() { return captured_.text(); }

    TempFolder folder_;
};

// The fixture's game: level 7, 123,456.78 Cash, 1.742... BTC, no rebirth.
const nlohmann::json fixtureSummary = {
    {"level", 7}, {"cash", "1.2345678e5"}, {"btc", "1.7422834240049099e0"}, {"rebirths", 0}};

TEST_F(SyncServerTest, CreatesACodeAndReadsTheSaveBackWithItsSummary) {
    start();
    const auto created = create(fixture().saveLine);
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 201) << created->body;
    const auto made = nlohmann::json::parse(created->body);
    const std::string code = made["code"];
    EXPECT_TRUE(std::regex_match(code, std::regex("([0-9A-HJKMNP-TV-Z]{4}-){6}[0-9A-HJKMNP-TV-Z]{4}")))
        << code;
    EXPECT_EQ(made["version"], 1);
    EXPECT_EQ(made["summary"], fixtureSummary);
    EXPECT_EQ(made["receivedAt"], FakeServerClock::startUnixMs);

    clock_.advance(5s);
    // Typed by a person: lowercase, without the dashes.
    std::string typed;
    for (const char c : code) {
        if (c != '-') {
            typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    const auto got = read(typed);
    ASSERT_TRUE(got);
    ASSERT_EQ(got->status, 200) << got->body;
    const auto body = nlohmann::json::parse(got->body);
    EXPECT_EQ(body["save"], fixture().saveLine);
    EXPECT_EQ(body["version"], 1);
    EXPECT_EQ(body["summary"], fixtureSummary);
    EXPECT_EQ(body["receivedAt"], FakeServerClock::startUnixMs);
    EXPECT_EQ(got->get_header_value("ETag"), "\"1\"");
    EXPECT_EQ(got->get_header_value("Cache-Control"), "no-store");
}

TEST_F(SyncServerTest, AStaleWriteIsRefusedWithTheLatestVersion) {
    start();
    const std::string code = createdCode();
    const auto first = write(code, "\"1\"", fixture().saveLine);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;
    EXPECT_EQ(nlohmann::json::parse(first->body)["version"], 2);

    // The other device last saw version 1.
    const auto stale = write(code, "1", fixture().saveLine, "198.51.100.9");
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 409);
    const auto body = nlohmann::json::parse(stale->body);
    EXPECT_EQ(body["version"], 2);
    EXPECT_EQ(body["summary"], fixtureSummary);
    EXPECT_TRUE(body["error"].is_string());

    const auto forgot = http().Delete("/v2/sync", as("203.0.113.1", {{"Sync-Code", code}}));
    ASSERT_TRUE(forgot);
    EXPECT_EQ(forgot->status, 204);
    EXPECT_EQ(read(code)->status, 404);
}

TEST_F(SyncServerTest, RefusesWhatTheGameWouldRefuseAndWhatIsMalformed) {
    start();
    const std::string code = createdCode();
    PlayerData negativeCash;
    negativeCash.Cash = BigAmount(-5);
    const OpenSslCrypto crypto;
    const std::string otherKey = SaveCodec(crypto, "another-key", fixture().initVector).encode(PlayerData{});
    const std::string wrongCheck = code.substr(0, code.size() - 1) + (code.back() == '0' ? '1' : '0');
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 131) & 0xff);
    }
    struct Case {
        const char* what;
        std::function<httplib::Result()> send;
        int status;
    };
    const std::vector<Case> cases{
        {"not Base64", [&] { return create("%%% not a save %%%"); }, 400},
        {"an empty body", [&] { return create(""); }, 400},
        {"JSON, not a save", [&] { return create(R"({"Cash":"1e300","level":999})"); }, 400},
        {"Base64 of no save", [&] { return create("aGVsbG8sIHdvcmxkIQ=="); }, 400},
        {"binary bytes", [&] { return create(binary); }, 400},
        {"a save with bytes after it", [&] { return create(fixture().saveLine + '\0' + binary); }, 400},
        {"a save of another key", [&] { return create(otherKey); }, 400},
        {"a record with negative Cash", [&] { return create(lineOf(negativeCash)); }, 400},
        {"a write of a damaged save", [&] { return write(code, "1", "AAAA"); }, 400},
        {"a write without If-Match",
         [&] {
             return http().Put("/v2/sync", as("203.0.113.1", {{"Sync-Code", code}}), fixture().saveLine,
                               "text/plain");
         },
         400},
        {"a read without Sync-Code", [&] { return http().Get("/v2/sync", as("203.0.113.1")); }, 400},
        {"a code with a typo", [&] { return read(wrongCheck); }, 400},
        {"a code of nobody", [&] { return read(SyncCode::generate()->text()); }, 404},
        {"PATCH", [&] { return http().Patch("/v2/sync", as("203.0.113.1"), "x", "text/plain"); }, 405},
        // At the cap the save is read (and is no save); past it, see below.
        {"a body of 4 MiB", [&] { return create(std::string(4u << 20, 'A')); }, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = c.send();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << result->body;
        EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        EXPECT_TRUE(nlohmann::json::parse(result->body)["error"].is_string()) << result->body;
    }
    // A body past the cap is answered from its head alone, before a byte of it is read.
    const auto tooLarge = rawRequest(port_, "POST /v2/sync HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                                                std::to_string((4u << 20) + 1) + "\r\n\r\n");
    EXPECT_EQ(tooLarge.status, 413);
    EXPECT_TRUE(nlohmann::json::parse(tooLarge.body)["error"].is_string()) << tooLarge.body;
    // Sent in chunks, with no length up front: the server takes no chunked body at all, and says
    // so from the head, before a chunk is read.
    const auto chunked =
        rawRequest(port_, "POST /v2/sync HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                              fmt::format("{:x}\r\n", 5u << 20));
    EXPECT_EQ(chunked.status, 400);
    // Nothing refused became a version, or a code.
    EXPECT_EQ(nlohmann::json::parse(read(code)->body)["version"], 1);
    EXPECT_EQ(storedCodes(), 1);
}

TEST_F(SyncServerTest, AWriteFromAnotherSitesPageIsForbidden) {
    start();
    const std::string code = createdCode();
    const auto foreign = http().Put(
        "/v2/sync",
        as("203.0.113.1", {{"Sync-Code", code}, {"If-Match", "1"}, {"Origin", "https://evil.example"}}),
        fixture().saveLine, "text/plain");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
    const auto own = http().Put(
        "/v2/sync",
        as("203.0.113.1",
           {{"Sync-Code", code}, {"If-Match", "1"}, {"Origin", "http://127.0.0.1:" + std::to_string(port_)}}),
        fixture().saveLine, "text/plain");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200) << own->body;
    for (const auto& [name, value] : own->headers) {
        EXPECT_THAT(name, Not(HasSubstr("Access-Control"))) << name;
    }
}

TEST_F(SyncServerTest, TheLogNamesACodeByTheStartOfItsHashAlone) {
    start();
    const std::string code = createdCode();
    ASSERT_EQ(read(code)->status, 200);
    const std::string hashStart = SyncCode::parse(code)->logName();
    const std::string log = logged();
    EXPECT_THAT(log, HasSubstr("POST /v2/sync code " + hashStart + " 201"));
    EXPECT_THAT(log, HasSubstr("GET /v2/sync code " + hashStart + " 200"));
    std::string bare;
    for (const char c : code) {
        if (c != '-') {
            bare += c;
        }
    }
    EXPECT_THAT(log, Not(HasSubstr(code)));
    EXPECT_THAT(log, Not(HasSubstr(bare.substr(0, 8))));
    EXPECT_THAT(log, Not(HasSubstr(SyncCode::parse(code)->hash())));
}

// 10,000 guesses from one address find nothing: past its budget every lookup is refused before
// the store is asked, even of a code that exists, while a player elsewhere reads as before.
TEST_F(SyncServerTest, GuessingCodesFromOneAddressFindsNothing) {
    start();
    const std::string code = createdCode("198.51.100.7");
    constexpr int guesses = 10'000;
    int found = 0, unknown = 0, refused = 0;
    httplib::Client client = http();
    client.set_keep_alive(true);
    for (int i = 0; i < guesses; ++i) {
        const auto guess =
            client.Get("/v2/sync", as("192.0.2.66", {{"Sync-Code", SyncCode::generate()->text()}}));
        ASSERT_TRUE(guess);
        found += guess->status == 200;
        unknown += guess->status == 404;
        refused += guess->status == 429;
    }
    EXPECT_EQ(found, 0);
    EXPECT_EQ(unknown, 20);  // the hour's budget
    EXPECT_EQ(refused, guesses - 20);
    const auto real = read(code, "192.0.2.66");
    ASSERT_TRUE(real);
    EXPECT_EQ(real->status, 429);
    EXPECT_FALSE(real->get_header_value("Retry-After").empty());
    EXPECT_EQ(read(code, "198.51.100.7")->status, 200);

    // The budget comes back with time: one lookup per three minutes.
    clock_.advance(3min);
    EXPECT_EQ(read(code, "192.0.2.66")->status, 200);
}

TEST_F(SyncServerTest, WritesOfOneClientAreLimited) {
    options_.syncWritesPerMinute = 3;
    start();
    const std::string code = createdCode();  // one write
    EXPECT_EQ(write(code, "1", fixture().saveLine)->status, 200);
    EXPECT_EQ(write(code, "2", fixture().saveLine)->status, 200);
    const auto over = write(code, "3", fixture().saveLine);
    EXPECT_EQ(over->status, 429);
    EXPECT_TRUE(nlohmann::json::parse(over->body)["error"].is_string());
    // Another player behind the same front is not held back.
    EXPECT_EQ(write(code, "3", fixture().saveLine, "203.0.113.2")->status, 200);
    clock_.advance(20s);
    EXPECT_EQ(write(code, "4", fixture().saveLine)->status, 200);
}

TEST_F(SyncServerTest, ACodeUnusedFor400DaysIsForgotten) {
    start();
    const std::string used = createdCode();
    const std::string unused = createdCode();
    clock_.advance(std::chrono::hours(24 * 300));
    ASSERT_EQ(read(used)->status, 200);
    clock_.advance(std::chrono::hours(24 * 101));
    // The first request of the hour sweeps.
    EXPECT_EQ(read(used)->status, 200);
    EXPECT_EQ(read(unused)->status, 404);
    EXPECT_THAT(logged(), HasSubstr("forgot 1 codes unused for 400 days"));
}

// Nothing else of the server takes a body or the new methods.
TEST_F(SyncServerTest, OtherPathsStillTakeOnlyGetAndHead) {
    start();
    const auto posted = http().Post("/index.html", "x", "text/plain");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 405);
    // Its body is never read, so the connection cannot carry another request.
    const auto big =
        rawRequest(port_, "POST /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3000000\r\n\r\n");
    EXPECT_EQ(big.status, 405);
    EXPECT_THAT(big.head, HasSubstr("Connection: close"));
}

// Two devices, each firing many writes at once from the same version, round after round: each
// version is written by exactly one of them, every other write is told the version that won, and
// the winner's save is the one read back. On SQLite, and on two servers sharing one PostgreSQL
// (one device on each).
TEST_F(SyncServerTest, AStormOfWritesFromOneVersionLandsOneAVersion) {
    options_.syncWritesPerMinute = 1'000'000;
    std::optional<ScratchPostgres> database;
    if (ScratchPostgres::server()) {
        database.emplace();
        ASSERT_TRUE(database->ok());
    }
    const auto storm = [&](int firstPort, int secondPort) {
        httplib::Client reader("127.0.0.1", firstPort);
        const auto created = reader.Post("/v2/sync", fixture().saveLine, "text/plain");
        ASSERT_TRUE(created);
        ASSERT_EQ(created->status, 201);
        const std::string code = nlohmann::json::parse(created->body)["code"];
        constexpr int rounds = 8;
        constexpr int writesPerDevice = 6;
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE("from version " + std::to_string(round));
            std::vector<std::string> saves;
            for (int w = 0; w < 2 * writesPerDevice; ++w) {
                PlayerData data;
                data.Cash = BigAmount(1000 * round + w);
                saves.push_back(lineOf(data));
            }
            std::vector<int> statuses(saves.size());
            std::vector<nlohmann::json> bodies(saves.size());
            std::atomic<int> ready{0};
            std::vector<std::thread> writers;
            for (std::size_t w = 0; w < saves.size(); ++w) {
                writers.emplace_back([&, w] {
                    const bool first = w % 2 == 0;
                    httplib::Client device("127.0.0.1", first ? firstPort : secondPort);
                    device.set_read_timeout(10, 0);
                    const httplib::Headers headers{
                        {"X-Forwarded-For", first ? "203.0.113.1" : "198.51.100.9"},
                        {"Sync-Code", code},
                        {"If-Match", std::to_string(round)}};
                    ++ready;
                    while (ready < static_cast<int>(saves.size())) {
                        std::this_thread::yield();
                    }
                    const auto answer = device.Put("/v2/sync", headers, saves[w], "text/plain");
                    statuses[w] = answer ? answer->status : -1;
                    bodies[w] =
                        answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
                });
            }
            for (auto& writer : writers) {
                writer.join();
            }
            std::vector<std::size_t> winners;
            for (std::size_t w = 0; w < saves.size(); ++w) {
                if (statuses[w] == 200) {
                    winners.push_back(w);
                    EXPECT_EQ(bodies[w]["version"], round + 1);
                } else {
                    EXPECT_EQ(statuses[w], 409) << bodies[w];
                    EXPECT_EQ(bodies[w]["version"], round + 1) << bodies[w];
                }
            }
            ASSERT_EQ(winners.size(), 1u);
            const auto latest = reader.Get("/v2/sync", {{"Sync-Code", code}});
            ASSERT_TRUE(latest);
            const auto body = nlohmann::json::parse(latest->body);
            EXPECT_EQ(body["version"], round + 1);
            EXPECT_EQ(body["save"], saves[winners.front()]);
        }
    };
    start();
    storm(port_, port_);
    if (!database) {
        GTEST_SKIP() << "on SQLite only: " << ScratchPostgres::whyMissing;
    }
    options_.database = database->conninfo();
    const RunningServer first(options_, log_, clock_);
    const RunningServer second(options_, log_, clock_);
    ASSERT_GT(first.port(), 0);
    ASSERT_GT(second.port(), 0);
    storm(first.port(), second.port());
}

// Two servers on one PostgreSQL: a code made on one is read and written on the other, and of two
// writes from the same version, one on each server, exactly one lands.
TEST_F(SyncServerTest, TwoServersOnOnePostgresShareTheGames) {
    if (!ScratchPostgres::server()) {
        GTEST_SKIP() << ScratchPostgres::whyMissing;
    }
    ScratchPostgres database;
    ASSERT_TRUE(database.ok());
    options_.database = database.conninfo();
    start();
    const RunningServer second(options_, log_, clock_);
    const int secondPort = second.port();
    ASSERT_GT(secondPort, 0);

    const std::string code = createdCode();
    httplib::Client other("127.0.0.1", secondPort);
    const auto got = other.Get("/v2/sync", as("203.0.113.1", {{"Sync-Code", code}}));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200) << got->body;

    std::vector<int> statuses(2);
    std::thread a([&] { statuses[0] = write(code, "1", fixture().saveLine)->status; });
    std::thread b([&] {
        statuses[1] = other
                          .Put("/v2/sync", as("203.0.113.5", {{"Sync-Code", code}, {"If-Match", "1"}}),
                               fixture().saveLine, "text/plain")
                          ->status;
    });
    a.join();
    b.join();
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{200, 409}));
    EXPECT_EQ(nlohmann::json::parse(read(code)->body)["version"], 2);
}

}  // namespace
