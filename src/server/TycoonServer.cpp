#include "server/TycoonServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

namespace {

// A price request waits for the round in progress, so workers must outnumber the requests a slow
// round can hold; idle keep-alive connections hold a worker too, hence the short keep-alive.
constexpr std::size_t workerThreads = 64;
constexpr time_t keepAliveSeconds = 2;
constexpr std::size_t keepAliveRequests = 100;
constexpr std::size_t maxRequestBody = 64 * 1024;

thread_local std::optional<ServerClock::TimePoint> requestStart;

std::vector<PriceFeed::Source> feedSources(const ServerOptions& options) {
    std::vector<PriceFeed::Source> sources;
    for (const std::string& name : options.sources) {
        if (const PriceSource* source = findPriceSource(name)) {
            sources.push_back({source, options.baseUrlOf(name)});
        }
    }
    return sources;
}

void setJson(httplib::Response& response, int status, const std::string& body) {
    response.status = status;
    response.set_content(body, "application/json");
}

// A decoded path may hold anything; the log gets one line whatever the path says.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out.empty() ? "-" : out;
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    return content;
}

}  // namespace

TycoonServer::TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock)
    : host_(options.host),
      requestedPort_(options.port),
      log_(log),
      clock_(clock),
      files_(options.webDir),
      feed_(feedSources(options), UpstreamClient(options.upstreamTimeout), log, clock),
      cache_([this] { return feed_.fetch(); }, options.cacheFor, clock) {
    http_.new_task_queue = [] { return new httplib::ThreadPool(workerThreads); };
    http_.set_keep_alive_timeout(keepAliveSeconds);
    http_.set_keep_alive_max_count(keepAliveRequests);
    // Head and body go out as two writes; without this the body waits for a delayed ACK (40 ms).
    http_.set_tcp_nodelay(true);
    http_.set_payload_max_length(maxRequestBody);
    http_.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    using httplib::Request, httplib::Response;
    http_.set_pre_routing_handler(
        [this](const Request& request, Response& response) { return route(request, response); });
    http_.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const Request& request, Response& response) { return refuseMethod(request, response); }));
    http_.set_logger(
        [this](const Request& request, const Response& response) { logRequest(request, response); });
}

int TycoonServer::bind() {
    if (requestedPort_ == 0) {
        port_ = http_.bind_to_any_port(host_);
    } else {
        port_ = http_.bind_to_port(host_, requestedPort_) ? requestedPort_ : -1;
    }
    if (port_ > 0 && !http_.widenListenQueue()) {
        log_.error("could not lengthen the listen queue; bursts of connections will be slow");
    }
    return port_;
}

bool TycoonServer::run() {
    runCalled_ = true;
    const bool served = stopRequested_ || http_.listen_after_bind();
    runDone_ = true;
    return served;
}

void TycoonServer::stop() {
    stopRequested_ = true;
    if (!runCalled_) {
        return;
    }
    // httplib ignores a stop that comes before its loop has started, so wait for the loop.
    while (!runDone_) {
        if (http_.is_running()) {
            http_.stop();
            return;
        }
        std::this_thread::yield();
    }
}

std::string TycoonServer::address() const {
    const bool ipv6 = host_.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_) + "/";
}

httplib::Server::HandlerResponse TycoonServer::route(const httplib::Request& request,
                                                     httplib::Response& response) {
    requestStart = clock_.steadyNow();
    if (request.method != "GET" && request.method != "HEAD") {
        // Left to httplib, which reads the body first, finds no handler and asks refuseMethod().
        return httplib::Server::HandlerResponse::Unhandled;
    }
    if (request.path == pricePath) {
        servePrice(response);
    } else {
        serveFile(request.path, response);
    }
    return httplib::Server::HandlerResponse::Handled;
}

void TycoonServer::servePrice(httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    const auto quote = cache_.get();
    if (!quote) {
        response.set_header("Retry-After", "1");
        setJson(response, 503, R"({"error":"no price source answered"})");
        return;
    }
    const nlohmann::json answer{
        {"data", {{"id", "bitcoin"}, {"symbol", "BTC"}, {"priceUsd", quote->priceUsd}}},
        {"timestamp", quote->timestampMs},
    };
    setJson(response, 200, answer.dump());
}

void TycoonServer::serveFile(const std::string& path, httplib::Response& response) {
    const auto file = files_.find(path);
    auto content = file ? readFile(file->path) : std::nullopt;
    if (!content) {
        response.status = 404;
        response.set_content("not found\n", "text/plain; charset=utf-8");
        return;
    }
    response.status = 200;
    response.set_content(std::move(*content), std::string(file->contentType));
}

httplib::Server::HandlerResponse TycoonServer::refuseMethod(const httplib::Request& request,
                                                            httplib::Response& response) {
    if (response.status != 404 || request.method == "GET" || request.method == "HEAD") {
        return httplib::Server::HandlerResponse::Unhandled;
    }
    response.set_header("Allow", "GET, HEAD");
    setJson(response, 405, R"({"error":"only GET and HEAD"})");
    return httplib::Server::HandlerResponse::Handled;
}

void TycoonServer::logRequest(const httplib::Request& request, const httplib::Response& response) {
    std::string line =
        printable(request.method) + " " + printable(request.path) + " " + std::to_string(response.status);
    if (requestStart) {
        const std::chrono::duration<double, std::milli> took = clock_.steadyNow() - *requestStart;
        char ms[32];
        std::snprintf(ms, sizeof ms, " %.1fms", took.count());
        line += ms;
        requestStart.reset();
    }
    log_.info(line);
}
