// The synced games' API at /v2/sync, one handler per method (see the README's "Synced games"):
// POST creates a code for the save in the body, GET reads the latest save of the code in the
// Sync-Code header, PUT writes a new save if the client's If-Match is still the latest version,
// DELETE forgets the code. Saves are read with the game's own reader before they are kept. Each
// client's writes are limited, and so are its lookups of codes that do not exist, so guessing
// codes gets nowhere. A write from another site's page (its Origin) is refused.
#pragma once

#include "server/ClientBudget.h"
#include "server/HttpSession.h"
#include "server/ServerClock.h"
#include "server/ServerLog.h"
#include "server/SyncCode.h"
#include "server/SyncSaveReader.h"
#include "server/SyncStore.h"

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class SyncEndpoint {
public:
    static constexpr std::string_view path = "/v2/sync";

    struct Limits {
        std::size_t writesPerMinute = 20;  // creates, writes and forgets of one client
        std::size_t missesPerHour = 20;    // lookups of codes that do not exist, of one client
        std::size_t keepDays = 400;        // a code neither read nor written this long is forgotten
        // The game's own origins ("https://game.example"); without any, the origin of the request's Host.
        std::vector<std::string> origins;
    };

    struct Answer {
        unsigned status = 200;
        std::string body;  // JSON, or empty
        std::vector<std::pair<std::string, std::string>> headers;
        std::string logNote;  // "code 1a2b3c4d": the start of the code's hash, never the code
    };

    // Everything passed in must outlive the endpoint.
    SyncEndpoint(SyncStore& store, const SyncSaveReader& reader, Limits limits, ServerLog& log,
                 const ServerClock& clock);

    // Blocks on the store: call it off the event loop. `client` is the address limits count by.
    Answer answer(const HttpSession::Request& request, const std::string& client);

private:
    struct Handler;
    static const std::vector<Handler>& handlers();

    Answer create(const HttpSession::Request& request, const std::string& client);
    Answer read(const HttpSession::Request& request, const std::string& client);
    Answer write(const HttpSession::Request& request, const std::string& client);
    Answer forget(const HttpSession::Request& request, const std::string& client);

    bool fromOwnOrigin(const HttpSession::Request& request) const;
    // The code of the request, or the answer refusing it (a code missing, malformed or guessed at
    // too often).
    std::variant<SyncCode, Answer> codeOf(const HttpSession::Request& request, const std::string& client);
    Answer unknownCode(const std::string& client, const SyncCode& code);
    Answer tooMany(ClientBudget& budget, const std::string& client, std::string_view what);
    std::optional<SyncSave> saveOf(const HttpSession::Request& request, std::string& error) const;
    void forgetUnused();

    SyncStore& store_;
    const SyncSaveReader& reader_;
    const Limits limits_;
    ServerLog& log_;
    const ServerClock& clock_;
    ClientBudget writes_;
    ClientBudget misses_;
    std::atomic<std::int64_t> lastSweepMs_{0};
};
