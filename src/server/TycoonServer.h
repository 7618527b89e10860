// The HTTP server: the Bitcoin price at /v2/assets/bitcoin and the web build's files, GET and HEAD
// only, one log line per request.
#pragma once

#include "server/HttpServer.h"
#include "server/PriceCache.h"
#include "server/PriceFeed.h"
#include "server/ServerClock.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/StaticFiles.h"

#include <atomic>
#include <string>

class TycoonServer {
public:
    static constexpr std::string_view pricePath = "/v2/assets/bitcoin";

    // `options.webDir` must be an existing folder; `log` and `clock` must outlive the server.
    TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock);

    // Binds the host and port of the options; the port bound (the free one found for port 0), or -1.
    int bind();

    // Serves until stop(); false when serving failed.
    bool run();

    // From any thread, also before run() has got going.
    void stop();

    // "http://127.0.0.1:8080/" once bound.
    std::string address() const;

private:
    httplib::Server::HandlerResponse route(const httplib::Request& request, httplib::Response& response);
    void servePrice(httplib::Response& response);
    void serveFile(const std::string& path, httplib::Response& response);
    httplib::Server::HandlerResponse refuseMethod(const httplib::Request& request,
                                                  httplib::Response& response);
    void logRequest(const httplib::Request& request, const httplib::Response& response);

    std::string host_;
    int requestedPort_;
    int port_ = -1;
    ServerLog& log_;
    const ServerClock& clock_;
    StaticFiles files_;
    PriceFeed feed_;
    PriceCache cache_;
    HttpServer http_;
    std::atomic<bool> runCalled_{false};
    std::atomic<bool> runDone_{false};
    std::atomic<bool> stopRequested_{false};
};
