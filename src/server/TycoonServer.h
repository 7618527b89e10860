// The HTTP server: the Bitcoin price at /v2/assets/bitcoin, its history at
// /v2/assets/bitcoin/history and the web build's files, GET and HEAD only, one log line per request.
// Event-driven (Boost.Beast on Asio): an idle or slow connection costs a socket and a little memory, never a
// thread, and connections are capped per client address and in total.
#pragma once

#include "server/ConnectionLimiter.h"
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
#include "server/StaticFileCache.h"
#include "server/StaticFiles.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class TycoonServer {
public:
    static constexpr std::string_view pricePath = "/v2/assets/bitcoin";
    static constexpr std::string_view historyPath = "/v2/assets/bitcoin/history";

    // `options.webDir` must be an existing folder; `log` and `clock` must outlive the server. The
    // history is kept in `options.historyFile`.
    TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock);
    // The same with a history of the caller's, which must outlive the server.
    TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock,
                 PriceHistory& history);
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
    void stopLoops();
    void route(const HttpSession::Request& request, HttpSession::Reply reply);
    TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock,
                 std::unique_ptr<PriceHistory> owned, PriceHistory* history);

    void servePrice(const HttpSession::Request& request, HttpSession::Reply reply,
                    ServerClock::TimePoint started);
    void serveHistory(const HttpSession::Request& request, HttpSession::Reply reply,
                      ServerClock::TimePoint started);
    std::optional<PriceQuote> fetchAndRecord();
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
    PriceAnswerText priceText_;
    StaticFiles files_;
    StaticFileCache fileCache_;
    PriceFeed feed_;
    std::unique_ptr<PriceHistory> ownedHistory_;
    PriceHistory& history_;
    PriceHistoryEndpoint historyEndpoint_;
    ConnectionLimiter limiter_;
    HttpSession::Router router_;
    // One event loop per thread, each connection on one of them from accept to close (dealt in
    // turn), so the loops share no queue and no lock; the acceptor is on the first. Destroyed before
    // the parts above, so no connection outlives what it uses; the cache goes first, ending its
    // round before the loops that the round's answers are posted to.
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::size_t nextLoop_ = 0;
    boost::asio::ip::tcp::acceptor acceptor_;
    // The history's writes and reads in order on a thread of their own, so neither a price round nor
    // the loop's threads wait for the disk; joined before the store and the loop go.
    boost::asio::thread_pool historyWork_{1};
    PriceCache cache_;
    std::atomic<bool> stopRequested_{false};
};
