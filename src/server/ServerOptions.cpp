#include "server/ServerOptions.h"

#include "server/ClientAddress.h"
#include "server/PriceSources.h"
#include "server/UpstreamClient.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

namespace {

using Setter = std::function<std::string(ServerOptions&, std::string_view value)>;

std::optional<double> secondsIn(std::string_view text, double least, double most) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value < least ||
        value > most) {
        return std::nullopt;
    }
    return value;
}

std::chrono::milliseconds toMs(double seconds) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
}

std::string setPort(ServerOptions& options, std::string_view value) {
    int port = -1;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
    if (ec != std::errc{} || end != value.data() + value.size() || port < 0 || port > 65535) {
        return "--port wants a number from 0 to 65535, not '" + std::string(value) + "'";
    }
    options.port = port;
    return {};
}

std::string setSources(ServerOptions& options, std::string_view value) {
    options.sources.clear();
    std::size_t start = 0;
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
    options.sourceUrls[name] = url;
    return {};
}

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

Setter countSetter(std::string option, std::size_t most, std::size_t ServerOptions::*field) {
    return [option = std::move(option), most, field](ServerOptions& options, std::string_view value) {
        std::size_t count = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
        if (ec != std::errc{} || end != value.data() + value.size() || count < 1 || count > most) {
            return option + " wants a number from 1 to " + std::to_string(most) + ", not '" +
                   std::string(value) + "'";
        }
        options.*field = count;
        return std::string{};
    };
}

struct OptionRow {
    std::string_view name;
    std::string_view valueName;
    std::string_view help;
    Setter set;
};

// name, value, help, how the value is taken
const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> table{
        {"--host", "HOST", "address to listen on (127.0.0.1)",
         [](ServerOptions& o, std::string_view v) {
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
         setSourceUrl},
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
             const auto address = ClientAddress::normal(v);
             if (!address) {
                 return "--trusted-proxy wants an IPv4 or IPv6 address, not '" + std::string(v) + "'";
             }
             o.trustedProxies.push_back(*address);
             return std::string{};
         }},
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
         }},
        {"--sync-writes", "N", "synced-game writes per minute from one client (20)",
         countSetter("--sync-writes", 1'000'000, &ServerOptions::syncWritesPerMinute)},
        {"--sync-misses", "N", "lookups of unknown codes per hour from one client (20)",
         countSetter("--sync-misses", 1'000'000'000, &ServerOptions::syncMissesPerHour)},
        {"--sync-keep-days", "N", "days a synced game is kept unused (400)",
         countSetter("--sync-keep-days", 36'500, &ServerOptions::syncKeepDays)},
    };
    return table;
}

}  // namespace

ParsedOptions ServerOptions::parse(std::span<const std::string_view> args) {
    ServerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::optional<std::string_view> value;
        if (name == "--help" || name == "-h") {
            return {std::nullopt, true, {}};
        }
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto& table = optionTable();
        const auto row =
            std::find_if(table.begin(), table.end(), [&](const OptionRow& r) { return r.name == name; });
        if (row == table.end()) {
            return {std::nullopt, false, "unknown option '" + std::string(args[i]) + "'"};
        }
        if (!value) {
            if (i + 1 == args.size()) {
                return {std::nullopt, false,
                        std::string(name) + " wants a value (" + std::string(row->valueName) + ")"};
            }
            value = args[++i];
        }
        if (auto error = row->set(options, *value); !error.empty()) {
            return {std::nullopt, false, std::move(error)};
        }
    }
    return {std::move(options), false, {}};
}

std::string ServerOptions::usage() {
    std::string text =
        "Usage: tycoon-server [OPTION]...\n"
        "Serves the game's web build and its Bitcoin price at /v2/assets/bitcoin.\n\n";
    for (const OptionRow& row : optionTable()) {
        std::string left = "  " + std::string(row.name) + " " + std::string(row.valueName);
        left.resize(std::max<std::size_t>(left.size() + 2, 26), ' ');
        text += left + std::string(row.help) + "\n";
    }
    text += "  --help                  this text\n";
    return text;
}

std::filesystem::path ServerOptions::savesFileOrDefault() const {
    if (!savesFile.empty()) {
        return savesFile;
    }
    return historyFile.parent_path() / "synced-games.sqlite";
}

std::string ServerOptions::baseUrlOf(std::string_view source) const {
    if (const auto found = sourceUrls.find(std::string(source)); found != sourceUrls.end()) {
        return found->second;
    }
    const PriceSource* row = findPriceSource(source);
    return row == nullptr ? std::string{} : std::string(row->defaultBaseUrl);
}
