// The command line of tycoon-server, read into checked values.
#pragma once

#include "server/PriceSources.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ParsedOptions;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 asks the system for a free port
    std::filesystem::path webDir = "web";
    std::vector<std::string> sources = priceSourceNames();  // in the order of asking
    std::map<std::string, std::string> sourceUrls;          // name -> base address, replacing the default
    std::chrono::milliseconds cacheFor{5000};
    std::chrono::milliseconds upstreamTimeout{3000};
    std::chrono::milliseconds headerTimeout{10000};  // from a request's first byte to its blank line
    std::chrono::milliseconds idleTimeout{5000};     // waiting for a request's first byte
    std::size_t maxConnections = 4096;               // open at once, all clients together
    std::size_t maxPerClient = 64;                   // open at once from one address
    std::filesystem::path historyFile = "price-history.sqlite";  // every price fetched, kept here
    std::size_t historyDays = 30;                                // rows older than this are pruned
    // With every source failing, the newest price kept is answered (marked stale) up to this old.
    std::chrono::milliseconds staleMaxAge{24 * 3600 * 1000};
    std::size_t historyWaiting = 64;          // history queries waiting at once, all clients together
    std::size_t historyPerClient = 4;         // history queries of one client waiting or running
    std::vector<std::string> trustedProxies;  // peers whose X-Forwarded-For names the client
    // The synced games: an SQLite file of their own (empty: "synced-games.sqlite" beside the
    // history file), unless `database` names a PostgreSQL database, which then keeps the history too.
    std::filesystem::path savesFile;
    std::string database;                // "postgresql://..." or empty
    std::filesystem::path settingsFile;  // the game's settings, for the save key; empty: the defaults
    std::vector<std::string> origins;    // the game's own origins; empty: the request's Host
    std::size_t syncWritesPerMinute = 20;
    std::size_t syncMissesPerHour = 20;
    std::size_t syncKeepDays = 400;

    // The SQLite file of the synced games, as `savesFile` or its default says.
    std::filesystem::path savesFileOrDefault() const;

    // `args` without the program name.
    static ParsedOptions parse(std::span<const std::string_view> args);

    static std::string usage();

    // The base address asked for a source: its --source-url, else its default.
    std::string baseUrlOf(std::string_view source) const;
};

struct ParsedOptions {
    std::optional<ServerOptions> options;  // absent on an error or for --help
    bool help = false;
    std::string error;  // one line, for stderr
};
