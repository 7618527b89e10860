// The headless runner's price feed: scripted answers with `http`, the log lines a failure writes,
// the sale before any answer, and --live-http against a real server on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

const std::string nativeUrl = "http://127.0.0.1:8080/v2/assets/bitcoin";

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that can't be opened reads as an empty string, so a missing output shows up as a failed
// expectation.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Plays `script` with the runner as ctest plays a scenario, plus `options`.
RunResult runScript(const std::string& script, const std::string& options = "") {
    // Counts the runs within this process; together with the process id it keeps the files of
    // tests running side by side apart.
    static int serial = 0;
    const std::string base =
        testing::TempDir() + "runner_http_" + std::to_string(::getpid()) + "_" + std::to_string(serial++);
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before the runner opens it.
    std::ofstream(base + ".txt") << script;
    // The fixed time and seed make each run repeatable, and tests may count on the clock starting
    // at 12:00:00. The options come before the script's path.
    const std::string command = std::string(TYCOON_BINARY) + " script --now 2026-03-01T12:00:00Z --seed 1 " +
                                options + " " + base + ".txt >" + base + ".out 2>" + base + ".err";
    const int raw = std::system(command.c_str());
    RunResult run;
    // system() returns a wait status, not the exit code: on Linux an exit with 2 comes back as 512
    // and is unpacked here. Anything but a normal exit becomes -1, which no test expects.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readAll(base + ".out");
    run.err = readAll(base + ".err");
    return run;
}

TEST(RunnerHttp, BeforeAnyAnswerASaleGivesNoCashAndEmptiesTheBTC) {
    // Each field command prints one line, so the output is Cash before the sale, Cash after it,
    // then BTC.
    const RunResult run = runScript(
        "frames 1\n"
        "field Cash\n"
        "set BTC 2\n"
        "call BaseSystem.OtherButton SellBitcoin\n"
        "field Cash\n"
        "field BTC\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::string before, after, btc;
    std::getline(lines, before);
    std::getline(lines, after);
    std::getline(lines, btc);
    // rfind with position 0 tests for a prefix. The starting amount is left open; what counts is
    // that the line after the sale is the same.
    EXPECT_EQ(before.rfind("Cash = ", 0), 0u) << run.out;
    EXPECT_EQ(after, before);
    EXPECT_EQ(btc, "BTC = 0e0");
    EXPECT_NE(run.err.find("error: Error: no connection\n"), std::string::npos) << "unscripted: " << run.err;
}

TEST(RunnerHttp, AFailedAnswerIsLoggedAndThePriceKept) {
    // The first answer sets the price, 0.5 shown as $0.50. The 404 is scripted only after that,
    // and the five seconds leave time for the next request to take it; the text must then still
    // show the old price.
    const RunResult run = runScript("http " + nativeUrl + " 200 {\"data\":{\"priceUsd\":\"0.5\"}}\n" +
                                    "frames 1\n"
                                    "expect BitcoinUpdater.bitcoinText \"1 BTC =  $0.50 Cash\"\n"
                                    "http " +
                                    nativeUrl + " 404 not here\n" +
                                    "seconds 5\n"
                                    "expect BitcoinUpdater.bitcoinText \"1 BTC =  $0.50 Cash\"\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("error: Error: HTTP status 404\n"), std::string::npos) << run.err;
}

TEST(RunnerHttp, AnAnswerScriptedForAnotherMethodIsNotThePricesAndHeadersGoWithTheNextAnswer) {
    // The POST answer leaves the text waiting, so the method is part of the match. Of the two
    // answers scripted next, the 200 takes both headers: its Date of 13:00:00 against a clock at
    // 12:00:00 gives an offset of 3600 seconds. The 503 after it carries no Date and must leave
    // that offset alone.
    const RunResult run = runScript("http POST " + nativeUrl + " 200 {\"data\":{\"priceUsd\":\"0.5\"}}\n" +
                                    "frames 1\n"
                                    "expect BitcoinUpdater.bitcoinText \"Waiting for the price...\"\n"
                                    "http-header X-Other 1\n"
                                    "http-header Date \"Sun, 01 Mar 2026 13:00:00 GMT\"\n"
                                    "http " +
                                    nativeUrl + " 200 {\"data\":{\"priceUsd\":\"0.75\"}}\n" + "http " +
                                    nativeUrl + " 503 {}\n" +
                                    "seconds 5\n"
                                    "expect BitcoinUpdater.bitcoinText \"1 BTC =  $0.75 Cash\"\n"
                                    "expect-pref serverClockOffset 3600\n"
                                    // Had the 503 the same Date, ten minutes on it would teach 3000.
                                    "clock +600\n"
                                    "seconds 5\n"
                                    "expect-pref serverClockOffset 3600\n");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(RunnerHttp, BadHttpCommandsAreRefused) {
    struct Case {
        const char* line;
        const char* options;
    };
    // The last row's header has the form the test above uses with success, so there it is
    // --live-http that gets it refused.
    const Case cases[] = {
        {"http /v2/assets/bitcoin", ""},
        {"http /v2/assets/bitcoin abc {}", ""},
        {"http /v2/assets/bitcoin 99 {}", ""},
        {"http /v2/assets/bitcoin 200.5 {}", ""},
        {"http /v2/assets/bitcoin 200 {}", "--live-http"},
        {"http POST", ""},
        {"http POST /v2/assets/bitcoin", ""},
        {"http POST /v2/assets/bitcoin x {}", ""},
        {"http-header", ""},
        {"http-header Date: Sun", ""},
        {"http-header Date \"Sun, 01 Mar 2026 12:00:00 GMT\"", "--live-http"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RunResult run = runScript(std::string(c.line) + "\n", c.options);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("line 1: "), std::string::npos) << run.err;
    }
}

TEST(RunnerHttp, LiveHttpAsksTheNativeAddress) {
    httplib::Server server;
    server.Get("/v2/assets/bitcoin", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"data":{"priceUsd":"123.456"}})", "application/json");
    });
    // Binding before the thread starts makes the port known here, for the settings file below.
    const int port = server.bind_to_any_port("127.0.0.1");
    // Must come before the thread is made: a failed ASSERT returns at once, and destroying a
    // thread not yet joined would end the whole test program.
    ASSERT_GT(port, 0);
    // Listening blocks, and so does runScript until the runner exits, so the server needs a thread
    // of its own.
    std::thread thread([&server] { server.listen_after_bind(); });
    // Stopping a server that has not started listening yet would leave it listening.
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    const std::string settings =
        testing::TempDir() + "runner_http_settings_" + std::to_string(::getpid()) + ".json";
    // The port is spliced between two raw strings, which together form one JSON object with the
    // address to ask.
    std::ofstream(settings) << R"({"nativePriceUrl":"http://127.0.0.1:)" << port << R"(/v2/assets/bitcoin"})";
    // The served price 123.456 is shown rounded to two places, $123.46.
    const RunResult run = runScript(
        "seconds 1\n"
        "expect BitcoinUpdater.bitcoinText \"1 BTC =  $123.46 Cash\"\n",
        "--live-http --settings " + settings);
    // Stopping makes listen_after_bind return, without which join would wait forever. The status
    // is checked only after both, so the thread has ended whatever the result.
    server.stop();
    thread.join();
    EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
