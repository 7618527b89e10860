// The real tycoon-server program: it prints where it serves, answers over loopback, stops with
// status 0 on SIGTERM and SIGINT, and refuses a bad command line with status 2.
#include "ChildProcess.h"
#include "FakeUpstream.h"
#include "WebFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// Built beside the game's binary.
std::filesystem::path serverBinary() {
    return std::filesystem::path(TYCOON_BINARY).parent_path() / "tycoon-server";
}

// Gives each test its own web folder and fake price source. A test's ChildProcess is a local of
// the test body, so it is destroyed before these members are.
class ServerProcessTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test tries to start
        // a program that is not there.
        ASSERT_TRUE(std::filesystem::exists(serverBinary())) << serverBinary() << " is not built";
        // The amount comes back as "priceUsd":"65000.5" in the tests below; change it here and
        // there together.
        coinbase_.answer(200, R"({"data":{"amount":"65000.5"}})");
    }

    // Lies next to the web root rather than in it, so the log is not among the files being served.
    std::filesystem::path stderrFile() const { return web_.root().parent_path() / "stderr.txt"; }

    WebFolder web_;
    FakeUpstream coinbase_;
};

// The parameter is the signal number to send.
class ServerStops : public ServerProcessTest, public testing::WithParamInterface<int> {};

TEST_P(ServerStops, ServesThenStopsCleanlyOnTheSignal) {
    // Port 0 lets the system pick a free port, so the real number is known only from the line the
    // server prints.
    ChildProcess server(serverBinary(),
                        {"--port", "0", "--web", web_.root().string(), "--sources", "coinbase",
                         "--source-url", "coinbase=" + coinbase_.baseUrl(), "--cache-seconds", "1",
                         "--history", (web_.root().parent_path() / "history.sqlite").string()},
                        stderrFile());
    const auto line = server.firstLine(10s);
    ASSERT_TRUE(line) << ChildProcess::fileText(stderrFile());
    std::smatch match;
    const std::regex shape(R"(tycoon-server: serving (.+)/ at http://127\.0\.0\.1:(\d+)/)");
    ASSERT_TRUE(std::regex_match(*line, match, shape)) << *line;
    EXPECT_EQ(match[1], web_.root().string());

    httplib::Client client("127.0.0.1", std::stoi(match[2]));
    const auto price = client.Get("/v2/assets/bitcoin");
    // An httplib result is empty when no response arrived, so it has to be checked before it is
    // dereferenced.
    ASSERT_TRUE(price);
    EXPECT_EQ(price->status, 200);
    EXPECT_THAT(price->body, HasSubstr(R"("priceUsd":"65000.5")"));
    const auto history = client.Get("/v2/assets/bitcoin/history?interval=m1");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->status, 200);
    EXPECT_THAT(history->body, HasSubstr(R"("priceUsd":"65000.5")"));
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, WebFolder::contentOf("index.html"));

    // Status 0 needs the program to handle the signal and return by itself; the default action
    // would kill it with no exit status of its own.
    server.signal(GetParam());
    EXPECT_EQ(server.exitStatus(10s), 0);
    // Read only after the exit, when the server can add no more lines.
    const auto log = ChildProcess::fileText(stderrFile());
    EXPECT_THAT(log, HasSubstr("info: GET /v2/assets/bitcoin 200 "));
    EXPECT_THAT(log, HasSubstr("info: GET / 200 "));
}

// The lambda supplies the last part of the test name. Every value but SIGTERM is named SIGINT, so
// a third signal needs its own branch, as names must be unique.
INSTANTIATE_TEST_SUITE_P(Signals, ServerStops, testing::Values(SIGTERM, SIGINT),
                         [](const auto& param) { return param.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

TEST_F(ServerProcessTest, AFileSizeLimitFailsTheHistorysWritesAndThePriceIsStillAnswered) {
    // Under ulimit -f a write past the limit would end the server (SIGXFSZ); it fails as on a full
    // disk instead: logged, and the price answered.
    const auto history = web_.root().parent_path() / "limited.sqlite";
    // The limit survives exec, which puts the server in the shell's process, so the signal and the
    // exit status below are the server's and not the shell's. It applies to each regular file the
    // process writes, not just the database.
    const std::string command = "ulimit -f 4; exec " + serverBinary().string() + " --port 0 --web " +
                                web_.root().string() +
                                " --sources coinbase --source-url coinbase=" + coinbase_.baseUrl() +
                                " --cache-seconds 0 --history " + history.string();
    ChildProcess server("/bin/sh", {"-c", command}, stderrFile());
    const auto line = server.firstLine(10s);
    ASSERT_TRUE(line) << ChildProcess::fileText(stderrFile());
    std::smatch match;
    // A search is enough, as only the port is needed. The match points into *line, so line must
    // outlive it; the regex may be a temporary.
    ASSERT_TRUE(std::regex_search(*line, match, std::regex(R"(127\.0\.0\.1:(\d+)/)"))) << *line;
    httplib::Client client("127.0.0.1", std::stoi(match[1]));
    // Several rounds show that the server keeps answering after a failed write, not just once.
    for (int i = 0; i < 3; ++i) {
        const auto price = client.Get("/v2/assets/bitcoin");
        ASSERT_TRUE(price) << "round " << i << ": " << ChildProcess::fileText(stderrFile());
        EXPECT_EQ(price->status, 200);
        EXPECT_THAT(price->body, HasSubstr(R"("priceUsd":"65000.5")"));
    }
    server.signal(SIGTERM);
    EXPECT_EQ(server.exitStatus(10s), 0);
    EXPECT_THAT(ChildProcess::fileText(stderrFile()), HasSubstr("error: price history: "));
}

TEST_F(ServerProcessTest, RefusesABadCommandLineWithStatusTwo) {
    // Among the cases are an option without its value, a port above 65535, a number with a
    // trailing letter, and a web path that is absent or is a file.
    const std::vector<std::vector<std::string>> commandLines{
        {"--bogus"},
        {"--port"},
        {"--port", "70000"},
        {"--port", "80x"},
        {"--sources", "coinbase,nope"},
        {"--sources", ""},
        {"--source-url", "nope=http://127.0.0.1:1"},
        {"--source-url", "coinbase=ftp://127.0.0.1"},
        {"--cache-seconds", "-1"},
        {"--cache-seconds", "soon"},
        {"--upstream-timeout", "0"},
        {"--history-days", "0"},
        {"--key-file", "key.txt"},
        {"--web", (web_.root() / "missing").string()},
        {"--web", (web_.root() / "index.html").string()},
    };
    for (const auto& args : commandLines) {
        ChildProcess server(serverBinary(), args, stderrFile());
        // Waiting for the exit comes first, so the message and the output are complete when
        // checked.
        EXPECT_EQ(server.exitStatus(10s), 2) << args[0];
        EXPECT_THAT(ChildProcess::fileText(stderrFile()), HasSubstr("tycoon-server: ")) << args[0];
        // The complaint belongs on stderr alone; standard output stays empty.
        EXPECT_EQ(server.allOutput(), "") << args[0];
    }
}

TEST_F(ServerProcessTest, HelpPrintsTheOptions) {
    // Help that was asked for is a success: status 0, with the text on standard output.
    ChildProcess server(serverBinary(), {"--help"}, stderrFile());
    EXPECT_EQ(server.exitStatus(10s), 0);
    const auto text = server.allOutput();
    for (const char* option :
         {"Usage: tycoon-server", "--host", "--port", "--web", "--sources", "--source-url", "--cache-seconds",
          "--upstream-timeout", "--history", "--history-days"}) {
        EXPECT_THAT(text, HasSubstr(option));
    }
}

}  // namespace
