/*
 * Reads the command line in two steps driven by one table of options. CLI11 first sorts the words
 * into one list per table row, then each row's setter checks its words and stores them in a
 * ServerOptions that starts with the defaults. A setter answers with an empty string when it took
 * the value, else with the error line, and the first error ends the reading without options. The
 * table also feeds the help text, so the two cannot list different options. Defaults that depend
 * on other values are worked out on request, after parsing.
 */
#include "server/ServerOptions.h"

#include "cmdline/CommandLine.h"
#include "server/ClientAddress.h"
#include "server/PriceSources.h"
#include "server/UpstreamClient.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Setter = std::function<std::string(ServerOptions&, std::string_view value)>;

// Both limits are allowed values themselves. Text that is no number and a number out of range give
// the same empty result, so the caller has one message for both.
std::optional<double> secondsIn(std::string_view text, double least, double most) {
    const auto value = commandLine::plainDecimal(text);
    if (!value || *value < least || *value > most)
        return std::nullopt;
    return value;
}

// Rounds to the nearest millisecond rather than cutting off, since a decimal fraction times 1000
// may land just below the whole number meant. Less than half a millisecond becomes 0.
std::chrono::milliseconds toMs(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

std::string setPort(ServerOptions& options, std::string_view value) {
    const auto port = commandLine::plainCount(value);
    // The range is checked on the parsed count, before the cast to int could change its value.
    if (!port || *port > 65535) {
        return "--port wants a number from 0 to 65535, not '" + std::string(value) + "'";
    }
    options.port = static_cast<int>(*port);
    return {};
}

// The list replaces the default sources instead of adding to them, and its order is kept as the
// order of asking.
std::string setSources(ServerOptions& options, std::string_view value) {
    options.sources.clear();
    std::size_t start = 0;
    // With "kraken,coinbase" the names end at 6 and 15, and start goes 0, 7, 16, which is past the
    // size and ends the loop. The "<=" lets an empty value or a trailing comma yield an empty
    // name, which is looked up like the others rather than skipped.
    while (start <= value.size()) {
        const auto end = std::min(value.find(',', start), value.size());
        const std::string name(value.substr(start, end - start));
        if (findPriceSource(name) == nullptr) {
            return "--sources: unknown source '" + name + "' (known: " + defaultSourceList() + ")";
        }
        if (std::find(options.sources.begin(), options.sources.end(), name) != options.sources.end()) {
            return "--sources: '" + name + "' is listed twice";
        }
        options.sources.push_back(name);
        start = end + 1;
    }
    return {};
}

std::string setSourceUrl(ServerOptions& options, std::string_view value) {
    // Only the first "=" separates, so a later one stays part of the address. Without any, the
    // whole value becomes the name and the check below refuses it.
    const auto equals = value.find('=');
    const std::string name(value.substr(0, equals));
    if (equals == std::string_view::npos || findPriceSource(name) == nullptr) {
        return "--source-url wants NAME=URL with a known NAME (" + defaultSourceList() + "), not '" +
               std::string(value) + "'";
    }
    const std::string url(value.substr(equals + 1));
    if (!UpstreamClient::isValidBaseUrl(url)) {
        return "--source-url: '" + url + "' is not an http:// or https:// address without a query";
    }
    // A later address for the same name replaces the earlier one.
    options.sourceUrls[name] = url;
    return {};
}

// Builds the setter of one duration option. `range` is only the wording of the error, so it has to
// be kept in step with `least` and `most` by hand. It is captured as a view and must outlive the
// setter, as a string literal does.
Setter secondsSetter(std::string option, std::string_view range, double least, double most,
                     std::chrono::milliseconds ServerOptions::*field) {
    return [option = std::move(option), range, least, most, field](ServerOptions& options,
                                                                   std::string_view value) {
        const auto seconds = secondsIn(value, least, most);
        if (!seconds) {
            return option + " wants seconds from " + std::string(range) + ", not '" + std::string(value) +
                   "'";
        }
        options.*field = toMs(*seconds);
        return std::string{};
    };
}

// Builds the setter of one count option. Zero is refused for each of them, so none of these limits
// can be switched off that way.
Setter countSetter(std::string option, std::size_t most, std::size_t ServerOptions::*field) {
    return [option = std::move(option), most, field](ServerOptions& options, std::string_view value) {
        const auto count = commandLine::plainCount(value);
        if (!count || *count < 1 || *count > most) {
            return option + " wants a number from 1 to " + std::to_string(most) + ", not '" +
                   std::string(value) + "'";
        }
        options.*field = static_cast<std::size_t>(*count);
        return std::string{};
    };
}

// The views point at the string literals of the table below, so they stay valid for the whole run.
struct OptionRow {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
    Setter set;
    bool repeatable = false;  // each time given adds a value; otherwise a second time is refused
};

// name, value, help, how the value is taken[, repeatable]
const std::vector<OptionRow>& optionTable() {
    // Built on the first call and not changed afterwards. A row's position is its identity: the
    // parser's word lists are matched to rows by index.
    static const std::vector<OptionRow> table{
        {"--host", "HOST", "address to listen on (127.0.0.1)",
         [](ServerOptions& o, std::string_view v) {
             // Stored before the check, which does no harm: on an error the parser drops the whole
             // ServerOptions.
             o.host = std::string(v);
             return v.empty() ? std::string("--host wants an address") : std::string{};
         }},
        {"--port", "PORT", "port to listen on, 0 for any free one (8080)", setPort},
        {"--web", "DIR", "folder of the web build to serve (web)",
         [](ServerOptions& o, std::string_view v) {
             o.webDir = std::string(v);
             return v.empty() ? std::string("--web wants a folder") : std::string{};
         }},
        {"--sources", "LIST", "price sources to ask, in order (coinbase,kraken,coingecko)", setSources},
        {"--source-url", "NAME=URL", "base address of a source instead of its default; repeatable",
         setSourceUrl, true},
        {"--cache-seconds", "S", "how long one price answer is reused (5)",
         secondsSetter("--cache-seconds", "0 to 3600", 0, 3600, &ServerOptions::cacheFor)},
        {"--upstream-timeout", "S", "deadline for one whole call to a source (3)",
         secondsSetter("--upstream-timeout", "0.1 to 60", 0.1, 60, &ServerOptions::upstreamTimeout)},
        {"--header-timeout", "S", "time for a request's whole head from its first byte (10)",
         secondsSetter("--header-timeout", "0.1 to 300", 0.1, 300, &ServerOptions::headerTimeout)},
        {"--idle-timeout", "S", "time a connection may wait for its next request (5)",
         secondsSetter("--idle-timeout", "0.1 to 300", 0.1, 300, &ServerOptions::idleTimeout)},
        {"--max-connections", "N", "connections open at once, in total (4096)",
         countSetter("--max-connections", 1'000'000, &ServerOptions::maxConnections)},
        {"--max-per-client", "N", "connections open at once from one address (64)",
         countSetter("--max-per-client", 1'000'000, &ServerOptions::maxPerClient)},
        {"--history", "FILE", "SQLite file of the prices fetched (price-history.sqlite)",
         [](ServerOptions& o, std::string_view v) {
             o.historyFile = std::string(v);
             return v.empty() ? std::string("--history wants a file") : std::string{};
         }},
        {"--history-days", "N", "days of prices kept in the history (30)",
         countSetter("--history-days", 36'500, &ServerOptions::historyDays)},
        {"--stale-max-age", "S", "oldest kept price answered while every source fails, 0 for none (86400)",
         secondsSetter("--stale-max-age", "0 to 2592000", 0, 2'592'000, &ServerOptions::staleMaxAge)},
        {"--history-queue", "N", "history queries waiting at once; past it 503 (64)",
         countSetter("--history-queue", 1'000'000, &ServerOptions::historyWaiting)},
        {"--history-per-client", "N", "history queries of one client waiting or running; past it 429 (4)",
         countSetter("--history-per-client", 1'000'000, &ServerOptions::historyPerClient)},
        {"--trusted-proxy", "ADDR", "a front whose X-Forwarded-For names the client; repeatable",
         [](ServerOptions& o, std::string_view v) {
             // What is kept is the form ClientAddress::normal returns, not the text as typed.
             const auto address = ClientAddress::normal(v);
             if (!address) {
                 return "--trusted-proxy wants an IPv4 or IPv6 address, not '" + std::string(v) + "'";
             }
             o.trustedProxies.push_back(*address);
             return std::string{};
         },
         true},
        {"--saves", "FILE", "SQLite file of the synced games (synced-games.sqlite beside --history)",
         [](ServerOptions& o, std::string_view v) {
             o.savesFile = std::string(v);
             return v.empty() ? std::string("--saves wants a file") : std::string{};
         }},
        {"--database", "URL", "PostgreSQL (postgresql://...) for the history and the synced games",
         [](ServerOptions& o, std::string_view v) {
             if (!v.starts_with("postgresql://") && !v.starts_with("postgres://")) {
                 return std::string("--database wants a postgresql:// address");
             }
             o.database = std::string(v);
             return std::string{};
         }},
        {"--settings", "FILE", "the game's settings (JSON), for the save key of synced games",
         [](ServerOptions& o, std::string_view v) {
             o.settingsFile = std::string(v);
             return v.empty() ? std::string("--settings wants a file") : std::string{};
         }},
        {"--origin", "URL", "the game's own origin (https://host); writes from others get 403; repeatable",
         [](ServerOptions& o, std::string_view v) {
             if (!(v.starts_with("http://") || v.starts_with("https://")) || v.ends_with('/')) {
                 return "--origin wants a scheme and host such as https://game.example, not '" +
                        std::string(v) + "'";
             }
             o.origins.emplace_back(v);
             return std::string{};
         },
         true},
        {"--sync-writes", "N", "synced-game writes per minute from one client (20)",
         countSetter("--sync-writes", 1'000'000, &ServerOptions::syncWritesPerMinute)},
        {"--sync-misses", "N", "lookups of unknown codes per hour from one client (20)",
         countSetter("--sync-misses", 1'000'000'000, &ServerOptions::syncMissesPerHour)},
        {"--sync-keep-days", "N", "days a synced game is kept unused (400)",
         countSetter("--sync-keep-days", 36'500, &ServerOptions::syncKeepDays)},
    };
    return table;
}

// The command line as CLI11 reads it, each option's words kept as given for its row's setter.
struct CommandLine {
    // The app holds references into `words`, so that vector must keep its size once the
    // constructor has registered the options.
    CLI::App app{"Serves the game's web build and its Bitcoin price at /v2/assets/bitcoin.", "tycoon-server"};
    std::vector<std::vector<std::string>> words = std::vector<std::vector<std::string>>(optionTable().size());

    CommandLine() {
        commandLine::styleCommand(app);
        for (std::size_t i = 0; i < optionTable().size(); ++i) {
            const OptionRow& row = optionTable()[i];
            // CLI11 lets an option bound to a vector take several words after its name. With extra
            // arguments off each name takes one value, so a repeatable option needs its name again
            // for the next.
            CLI::Option* option = app.add_option(std::string(row.name), words[i], std::string(row.help))
                                      ->type_name(std::string(row.valueName))
                                      ->allow_extra_args(false);
            if (!row.repeatable)
                option->expected(1);
        }
    }
};

}  // namespace

// Help and syntax errors are answered before any setter runs, so no value is checked in those
// cases.
ParsedOptions ServerOptions::parse(std::span<const std::string_view> args) {
    CommandLine line;
    const auto parsed = commandLine::parse(line.app, std::vector<std::string>(args.begin(), args.end()));
    if (parsed.help) {
        return {std::nullopt, true, {}};
    }
    if (!parsed.error.empty()) {
        return {std::nullopt, false, parsed.error};
    }
    ServerOptions options;
    // Setters run in table order, not in the order typed: with a bad --sources before a bad
    // --port, the port's error is the one reported. An option not given has an empty list and
    // keeps its default.
    for (std::size_t i = 0; i < optionTable().size(); ++i) {
        for (const std::string& value : line.words[i]) {
            if (auto error = optionTable()[i].set(options, value); !error.empty()) {
                return {std::nullopt, false, std::move(error)};
            }
        }
    }
    return {std::move(options), false, {}};
}

// Builds a parser only to print its help; no arguments are read.
std::string ServerOptions::usage() {
    return CommandLine().app.help();
}

// With a history file "data/prices.sqlite" the default is "data/synced-games.sqlite". A bare file
// name has an empty parent, which leaves the default relative to the working directory too.
std::filesystem::path ServerOptions::savesFileOrDefault() const {
    if (!savesFile.empty()) {
        return savesFile;
    }
    return historyFile.parent_path() / "synced-games.sqlite";
}

// An address given on the command line wins over the table of sources. A name found in neither
// gives an empty string, which the caller has to tell from an address.
std::string ServerOptions::baseUrlOf(std::string_view source) const {
    if (const auto found = sourceUrls.find(std::string(source)); found != sourceUrls.end()) {
        return found->second;
    }
    const PriceSource* row = findPriceSource(source);
    return row == nullptr ? std::string{} : std::string(row->defaultBaseUrl);
}
