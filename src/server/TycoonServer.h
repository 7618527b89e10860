// The HTTP server: the Bitcoin price at /v2/assets/bitcoin, its history at
// /v2/assets/bitcoin/history and the web build's files, GET and HEAD only, and the synced games at
// /v2/sync (GET, POST, PUT, DELETE, bodies up to a save's size); one log line per request.
// Event-driven (Boost.Beast on Asio): an idle or slow connection costs a socket and a little memory, never a
// thread, and connections are capped per client address and in total.
#pragma once

#include "server/ClientAddress.h"
#include "server/ConnectionLimiter.h"
#include "server/HistoryQueue.h"
#include "server/HttpLimits.h"
#include "server/HttpSession.h"
#include "server/PriceAnswerText.h"
#include "server/PriceCache.h"
#include "server/PriceFeed.h"
#include "server/PriceHistory.h"
#include "server/PriceHistoryEndpoint.h"
#include "server/ServerClock.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/ServerStorage.h"
#include "server/StaticFileCache.h"
#include "server/StaticFiles.h"
#include "server/SyncEndpoint.h"
#include "server/SyncSaveReader.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TycoonServer {
public:
    static constexpr std::string_view pricePath = "/v2/assets/bitcoin";
    static constexpr std::string_view historyPath = "/v2/assets/bitcoin/history";

    // `options.webDir` must be an existing folder; `log` and `clock` must outlive the server. The
    // history and the synced games are kept where the options say (ServerStorage::open). Throws
    // std::runtime_error, saying why, when the storage or the game's settings cannot be opened.
    TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock);
    // The same with a history of the caller's, which must outlive the server; the synced games in
    // the options' SQLite file.
    TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock,
                 PriceHistory& history);
    // The same with storage of the caller's, which must outlive the server.
    TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock,
                 ServerStorage& storage);
    ~TycoonServer();

    TycoonServer(const TycoonServer&) = delete;
    TycoonServer& operator=(const TycoonServer&) = delete;

    // Binds the host and port of the options; the port bound (the free one found for port 0), or -1.
    int bind();

    // Serves until stop(); false when serving failed.
    bool run();

    // From any thread, also before run() has got going.
    void stop();

    // "http://127.0.0.1:8080/" once bound.
    std::string address() const;

    // Connections open now.
    std::size_t openConnections() const { return limiter_.open(); }

private:
    void accept();
    // Starts a session for the connection, or closes it at once when over a cap.
    void admit(boost::asio::ip::tcp::socket socket);
    void stopLoops();
    void route(const HttpSession::Request& request, HttpSession::Reply reply,
               const HttpSession::Caller& caller);
    // What the server keeps its data in, and which of it the server owns.
    struct Stores {
        std::unique_ptr<ServerStorage> ownedStorage;
        std::unique_ptr<SyncStore> ownedSaves;
        PriceHistory* history = nullptr;
        SyncStore* saves = nullptr;
    };
    TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock, Stores stores);

    void servePrice(const HttpSession::Request& request, HttpSession::Reply reply,
                    ServerClock::TimePoint started);
    void serveHistory(const HttpSession::Request& request, HttpSession::Reply reply,
                      const HttpSession::Caller& caller, ServerClock::TimePoint started);
    void answerHistory(const HttpSession::Request& request, const PriceHistoryEndpoint::Answer& answer,
                       const HttpSession::Reply& reply, ServerClock::TimePoint started);
    void serveSync(const HttpSession::Request& request, HttpSession::Reply reply,
                   const HttpSession::Caller& caller, ServerClock::TimePoint started);
    std::optional<PriceQuote> fetchAndRecord();
    // The price answer; a stale one says so and is cached in front for a shorter time.
    HttpSession::Response priceAnswer(const PriceQuote& quote, bool stale);
    void serveFile(const HttpSession::Request& request, const std::string& path, HttpSession::Reply reply,
                   ServerClock::TimePoint started);
    void finish(const HttpSession::Request& request, const std::string& path, HttpSession::Response response,
                const HttpSession::Reply& reply, ServerClock::TimePoint started);

    std::string host_;
    int requestedPort_;
    int port_ = -1;
    ServerLog& log_;
    const ServerClock& clock_;
    const HttpLimits limits_;
    const std::string priceCaching_;
    const std::string staleCaching_;
    const std::int64_t staleMaxAgeMs_;  // 0: never a stale price
    PriceAnswerText priceText_;
    StaticFiles files_;
    StaticFileCache fileCache_;
    PriceFeed feed_;
    std::unique_ptr<ServerStorage> ownedStorage_;
    std::unique_ptr<SyncStore> ownedSaves_;
    PriceHistory& history_;
    SyncStore& saves_;
    std::unique_ptr<SyncSaveReader> saveReader_;
    SyncEndpoint syncEndpoint_;
    PriceHistoryEndpoint historyEndpoint_;
    const ClientAddress clients_;
    ConnectionLimiter limiter_;
    HttpSession::Router router_;
    // One event loop per thread, each connection on one of them from accept to close (dealt in
    // turn), so the loops share no queue and no lock; the acceptor is on the first. Destroyed before
    // the parts above, so no connection outlives what it uses; the cache goes first, ending its
    // round before the loops that the round's answers are posted to.
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::size_t nextLoop_ = 0;
    boost::asio::ip::tcp::acceptor acceptor_;
    // Joined before the store and the loop go.
    HistoryQueue historyWork_;
    PriceCache cache_;
    // The synced games' calls wait for the store here, never on the loop's threads; joined first.
    boost::asio::thread_pool syncWork_;
    std::atomic<bool> stopRequested_{false};
};
