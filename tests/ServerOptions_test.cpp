// Reading tycoon-server's command line into values; a bad one is refused with a message naming
// what was wrong (the process test checks the exit status).
#include "server/ServerOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// Each test hands an argument list to the parser and reads back one of three outcomes: filled
// options, a help request, or no options and an error text. The lists start at the first real
// argument, with no program name in front. The accepting tests go from the empty list, which pins
// the defaults, to one long list that overrides many of them. The refusing test runs a table of
// short lists through the same call and looks for a fragment of the message.
ParsedOptions parse(std::vector<std::string_view> args) {
    return ServerOptions::parse(args);
}

TEST(ServerOptions, DefaultsAreLoopbackPort8080TheWebFolderAndEverySource) {
    const auto parsed = parse({});
    // ASSERT rather than EXPECT, because the lines below dereference the options and must not run
    // when there are none.
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->host, "127.0.0.1");
    EXPECT_EQ(parsed.options->port, 8080);
    EXPECT_EQ(parsed.options->webDir, "web");
    EXPECT_EQ(parsed.options->sources, (std::vector<std::string>{"coinbase", "kraken", "coingecko"}));
    EXPECT_EQ(parsed.options->cacheFor, 5000ms);
    // With no --source-url given, a source answers with its built-in address.
    EXPECT_EQ(parsed.options->baseUrlOf("kraken"), "https://api.kraken.com");
    EXPECT_EQ(parsed.options->historyFile, "price-history.sqlite");
    EXPECT_EQ(parsed.options->historyDays, 30u);
    EXPECT_EQ(parsed.options->staleMaxAge, 24h);
    EXPECT_EQ(parsed.options->historyWaiting, 64u);
    EXPECT_EQ(parsed.options->historyPerClient, 4u);
    EXPECT_TRUE(parsed.options->trustedProxies.empty());
}

TEST(ServerOptions, ReadsEveryOptionInBothSpellings) {
    const auto parsed = parse({"--host",
                               "0.0.0.0",
                               "--port=0",
                               "--web",
                               "build/web",
                               "--sources=kraken,coinbase",
                               "--source-url",
                               "coinbase=http://127.0.0.1:9000",
                               "--source-url=kraken=http://m:1/k",
                               "--cache-seconds",
                               "0.5",
                               "--upstream-timeout=1.25",
                               "--history",
                               "data/h.sqlite",
                               "--history-days=7",
                               "--history-queue",
                               "10",
                               "--history-per-client=2",
                               "--trusted-proxy",
                               "127.0.0.1",
                               "--trusted-proxy=::ffff:10.0.0.5",
                               "--stale-max-age",
                               "600"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const ServerOptions& o = *parsed.options;
    EXPECT_EQ(o.host, "0.0.0.0");
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.webDir, "build/web");
    // The given list replaces the default one and keeps its own order, kraken first.
    EXPECT_EQ(o.sources, (std::vector<std::string>{"kraken", "coinbase"}));
    EXPECT_EQ(o.baseUrlOf("coinbase"), "http://127.0.0.1:9000");
    EXPECT_EQ(o.baseUrlOf("kraken"), "http://m:1/k");
    // A source left out of --sources still has its built-in address, and overriding the other two
    // does not disturb it.
    EXPECT_EQ(o.baseUrlOf("coingecko"), "https://api.coingecko.com");
    // Fractions of a second survive the conversion to milliseconds: 0.5 becomes 500 and 1.25
    // becomes 1250.
    EXPECT_EQ(o.cacheFor, 500ms);
    EXPECT_EQ(o.upstreamTimeout, 1250ms);
    EXPECT_EQ(o.historyFile, "data/h.sqlite");
    EXPECT_EQ(o.historyDays, 7u);
    EXPECT_EQ(o.staleMaxAge, 600s);
    EXPECT_EQ(o.historyWaiting, 10u);
    EXPECT_EQ(o.historyPerClient, 2u);
    EXPECT_EQ(o.trustedProxies, (std::vector<std::string>{"127.0.0.1", "10.0.0.5"}));
}

TEST(ServerOptions, HelpIsNotAnError) {
    const auto parsed = parse({"--port", "1", "--help"});
    EXPECT_TRUE(parsed.help);
    // Help leaves the options empty even after a valid --port, so a caller has to look at help
    // before taking empty options for a failure.
    EXPECT_FALSE(parsed.options);
    EXPECT_THAT(ServerOptions::usage(), HasSubstr("--source-url NAME=URL"));
}

TEST(ServerOptions, RefusesBadValuesNamingTheOption) {
    struct Case {
        std::vector<std::string_view> args;
        // A fragment the error must contain, not the whole text.
        std::string message;
    };
    // Several rows sit just outside a limit: 65536 for the port, 3601 and 2592001 for seconds,
    // 0.05 under a minimum of 0.1. The -1 rows also show that a value starting with a dash is
    // still read as the option's value, not as another option. An empty entry between two commas
    // is kept and refused as an unknown source.
    for (const Case& c :
         {Case{{"--verbose"}, "unknown option '--verbose'"},
          Case{{"--port"}, "--port: 1 required PORT missing"},
          Case{{"--port", "1", "--port=2"}, "--port: At Most 1"},
          Case{{"serve"}, "unexpected argument 'serve'"}, Case{{"--port", "65536"}, "--port wants a number"},
          Case{{"--port", "-1"}, "--port wants a number"},
          // Numbers are plain decimals: what a looser reader would take as hexadecimal, an
          // exponent or a sign is refused.
          Case{{"--port", "0x10"}, "--port wants a number"}, Case{{"--port", "+80"}, "--port wants a number"},
          Case{{"--cache-seconds", "1e-300"}, "--cache-seconds wants seconds"},
          Case{{"--cache-seconds", "0x10"}, "--cache-seconds wants seconds"},
          Case{{"--idle-timeout", "inf"}, "--idle-timeout wants seconds"},
          Case{{"--idle-timeout", "5."}, "--idle-timeout wants seconds"},
          Case{{"--max-connections", "1e3"}, "--max-connections wants a number"},
          Case{{"--history-queue", " 8"}, "--history-queue wants a number"},
          Case{{"--sources", "coinbase,,kraken"}, "unknown source ''"},
          Case{{"--sources", "kraken,kraken"}, "'kraken' is listed twice"},
          Case{{"--source-url", "coinbase"}, "--source-url wants NAME=URL"},
          Case{{"--source-url", "binance=http://x"}, "--source-url wants NAME=URL"},
          Case{{"--source-url", "coinbase=http://x/?a=1"}, "is not an http:// or https://"},
          Case{{"--cache-seconds", "3601"}, "--cache-seconds wants seconds from 0 to 3600"},
          Case{{"--cache-seconds", "nan"}, "--cache-seconds wants seconds"},
          Case{{"--upstream-timeout", "0.05"}, "--upstream-timeout wants seconds from 0.1"},
          Case{{"--host", ""}, "--host wants an address"}, Case{{"--history", ""}, "--history wants a file"},
          Case{{"--history-days", "0"}, "--history-days wants a number from 1"},
          Case{{"--history-days", "2.5"}, "--history-days wants a number from 1"},
          Case{{"--stale-max-age", "-1"}, "--stale-max-age wants seconds from 0 to 2592000"},
          Case{{"--stale-max-age", "2592001"}, "--stale-max-age wants seconds from 0 to 2592000"},
          Case{{"--history-per-client", "0"}, "--history-per-client wants a number from 1"},
          Case{{"--trusted-proxy", "nginx.local"}, "--trusted-proxy wants an IPv4 or IPv6 address"},
          Case{{"--trusted-proxy", "10.0.0.0/8"}, "--trusted-proxy wants an IPv4 or IPv6 address"}}) {
        const auto parsed = parse(c.args);
        // The first argument labels a failing row, so every row needs at least one. EXPECT lets
        // the remaining rows run after a failure.
        EXPECT_FALSE(parsed.options) << c.args[0];
        // Empty options alone could also mean help; this tells a refusal from it.
        EXPECT_FALSE(parsed.help);
        EXPECT_THAT(parsed.error, HasSubstr(c.message)) << c.args[0];
    }
}

}  // namespace
