#include "server/TycoonServer.h"

#include "server/RequestTarget.h"
#include "server/SqlitePriceHistory.h"
#include "server/SqliteSyncStore.h"

#include "game/base/SaveCodec.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// Event loops, a thread each. None of them ever waits for a price source or the disk; they write
// answers, so a few go a long way.
constexpr std::size_t loopThreads = 4;

// Connections taken from the listen queue per wake of the acceptor.
constexpr std::size_t acceptBurst = 64;

std::vector<std::unique_ptr<net::io_context>> eventLoops() {
    std::vector<std::unique_ptr<net::io_context>> loops;
    for (std::size_t i = 0; i < loopThreads; ++i) {
        // One thread runs each loop; other threads only post to it.
        loops.push_back(std::make_unique<net::io_context>(1));
    }
    return loops;
}

// Keeps the order of the options. A name that findPriceSource() does not know is left out without
// a message, so the list can be shorter than the options' or empty.
std::vector<PriceFeed::Source> feedSources(const ServerOptions& options) {
    std::vector<PriceFeed::Source> sources;
    for (const std::string& name : options.sources) {
        if (const PriceSource* source = findPriceSource(name)) {
            sources.push_back({source, options.baseUrlOf(name)});
        }
    }
    return sources;
}

HttpLimits limitsOf(const ServerOptions& options) {
    HttpLimits limits;
    limits.headerTimeout = options.headerTimeout;
    limits.idleTimeout = options.idleTimeout;
    // Only the synced games take a body: a save, held to the game's own cap.
    limits.largestBody = SaveCodec::maxTextBytes;
    limits.bodyLimit = [](std::string_view target) -> std::size_t {
        return RequestTarget::decodedPath(target) == SyncEndpoint::path ? SaveCodec::maxTextBytes : 0;
    };
    return limits;
}

// Threads that wait for the synced games' store: each holds a request while the store works.
constexpr std::size_t syncThreads = 4;

SyncEndpoint::Limits syncLimitsOf(const ServerOptions& options) {
    SyncEndpoint::Limits limits;
    limits.writesPerMinute = options.syncWritesPerMinute;
    limits.missesPerHour = options.syncMissesPerHour;
    limits.keepDays = options.syncKeepDays;
    limits.origins = options.origins;
    return limits;
}

std::unique_ptr<SyncSaveReader> readerOf(const ServerOptions& options) {
    std::string error;
    auto reader = SyncSaveReader::fromSettings(options.settingsFile, error);
    if (!reader) {
        throw std::runtime_error(error);
    }
    return reader;
}

std::unique_ptr<ServerStorage> storageOf(const ServerOptions& options, ServerLog& log,
                                         const ServerClock& clock) {
    auto storage = ServerStorage::open(options, log, clock);
    if (!storage) {
        throw std::runtime_error("cannot open the database (see the log)");
    }
    return storage;
}

// The 11 is HTTP/1.1 in Beast's notation. No Content-Length is set here: finish() does that once
// the body is final.
HttpSession::Response answer(unsigned status, std::string_view contentType, std::string body) {
    HttpSession::Response response{static_cast<http::status>(status), 11};
    response.set(http::field::content_type, contentType);
    response.body() = std::move(body);
    return response;
}

// A decoded path may hold anything; the log gets one line whatever the path says.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The unsigned copy matters: where char is signed, a UTF-8 byte such as 0xC3 would be
        // negative and pass for a control character. Bytes from 0x80 up are kept as they are,
        // while a line feed becomes %0A.
        if (u < 0x20 || u == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "%%%02X", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    // An empty text becomes a dash, so the log line keeps its number of columns.
    return out.empty() ? "-" : out;
}

// If-None-Match holds one or more ETags, or "*"; weak ones match by their opaque part.
bool matchesEtag(std::string_view ifNoneMatch, std::string_view etag) {
    // A request without the header arrives here as an empty text and must get the whole file.
    if (ifNoneMatch.empty()) {
        return false;
    }
    // Takes one comma-separated item a turn. For "a", W/"b" the second turn finds no further
    // comma, so end becomes the text's size and start, one past it, ends the loop.
    for (std::size_t start = 0; start < ifNoneMatch.size();) {
        const auto end = std::min(ifNoneMatch.find(',', start), ifNoneMatch.size());
        auto tag = ifNoneMatch.substr(start, end - start);
        while (!tag.empty() && tag.front() == ' ') {
            tag.remove_prefix(1);
        }
        while (!tag.empty() && tag.back() == ' ') {
            tag.remove_suffix(1);
        }
        if (tag.starts_with("W/")) {
            tag.remove_prefix(2);
        }
        // Both sides still carry their double quotes, so the comparison is of whole tags, never of
        // a part.
        if (tag == "*" || tag == etag) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A cache in front may serve the expired price for one round more while it asks for the next (a
// round asks each source in turn, each within its deadline), never longer.
std::string priceCachingOf(const ServerOptions& options) {
    using std::chrono::seconds;
    const auto round =
        options.upstreamTimeout * static_cast<int>(std::max<std::size_t>(options.sources.size(), 1));
    const auto roundSeconds = std::chrono::ceil<seconds>(round);
    return "public, max-age=" +
           std::to_string(std::chrono::duration_cast<seconds>(options.cacheFor).count()) +
           ", stale-while-revalidate=" + std::to_string(roundSeconds.count());
}

}  // namespace

TycoonServer::TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock)
    : TycoonServer(options, log, clock, [&] {
          Stores stores;
          stores.ownedStorage = storageOf(options, log, clock);
          stores.history = &stores.ownedStorage->history();
          stores.saves = &stores.ownedStorage->saves();
          return stores;
      }()) {}

TycoonServer::TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock,
                           PriceHistory& history)
    : TycoonServer(options, log, clock, [&] {
          Stores stores;
          stores.ownedSaves = std::make_unique<SqliteSyncStore>(options.savesFileOrDefault(), log);
          stores.history = &history;
          stores.saves = stores.ownedSaves.get();
          return stores;
      }()) {}

TycoonServer::TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock,
                           ServerStorage& storage)
    : TycoonServer(options, log, clock, Stores{nullptr, nullptr, &storage.history(), &storage.saves()}) {}

TycoonServer::TycoonServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock,
                           Stores stores)
    : host_(options.host),
      requestedPort_(options.port),
      log_(log),
      clock_(clock),
      limits_(limitsOf(options)),
      priceCaching_(priceCachingOf(options)),
      staleCaching_("public, max-age=" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                            std::min<std::chrono::milliseconds>(
                                                                options.cacheFor, PriceCache::failureHold))
                                                            .count())),
      staleMaxAgeMs_(options.staleMaxAge.count()),
      files_(options.webDir),
      fileCache_(files_, clock),
      feed_(feedSources(options), UpstreamClient(options.upstreamTimeout), log, clock),
      ownedStorage_(std::move(stores.ownedStorage)),
      ownedSaves_(std::move(stores.ownedSaves)),
      history_(*stores.history),
      saves_(*stores.saves),
      saveReader_(readerOf(options)),
      syncEndpoint_(saves_, *saveReader_, syncLimitsOf(options), log, clock),
      historyEndpoint_(history_, options.cacheFor, clock),
      clients_(options.trustedProxies),
      limiter_(options.maxConnections, options.maxPerClient),
      router_([this](const HttpSession::Request& request, HttpSession::Reply reply,
                     const HttpSession::Caller& caller) { route(request, std::move(reply), caller); }),
      loops_(eventLoops()),
      acceptor_(*loops_.front()),
      historyWork_(options.historyWaiting, options.historyPerClient),
      cache_([this] { return fetchAndRecord(); }, options.cacheFor, clock),
      syncWork_(syncThreads) {
    fileCache_.warm();
}

TycoonServer::~TycoonServer() {
    stopLoops();
}

void TycoonServer::stopLoops() {
    for (const auto& loop : loops_) {
        loop->stop();
    }
}

int TycoonServer::bind() {
    beast::error_code error;
    const auto address = net::ip::make_address(host_, error);
    if (error) {
        return -1;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(requestedPort_));
    acceptor_.open(endpoint.protocol(), error);
    if (!error) {
        acceptor_.set_option(net::socket_base::reuse_address(true), error);
    }
    if (!error) {
        acceptor_.bind(endpoint, error);
    }
    if (!error) {
        // The system's longest queue: a burst of new players must not wait for SYN retries.
        acceptor_.listen(net::socket_base::max_listen_connections, error);
    }
    if (!error) {
        // The accepts after a wake's first must find the queue empty, never wait for it.
        acceptor_.non_blocking(true, error);
    }
    if (error) {
        acceptor_.close(error);
        return -1;
    }
    port_ = acceptor_.local_endpoint().port();
    return port_;
}

bool TycoonServer::run() {
    if (stopRequested_ || !acceptor_.is_open()) {
        return stopRequested_.load();
    }
    accept();
    // The loops wait for connections dealt to them until stop().
    std::vector<net::executor_work_guard<net::io_context::executor_type>> idle;
    for (const auto& loop : loops_) {
        idle.push_back(net::make_work_guard(*loop));
    }
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < loops_.size(); ++i) {
        helpers.emplace_back([loop = loops_[i].get()] { loop->run(); });
    }
    loops_.front()->run();
    for (auto& helper : helpers) {
        helper.join();
    }
    return true;
}

void TycoonServer::stop() {
    stopRequested_ = true;
    stopLoops();
}

// A colon in the host means IPv6, which needs square brackets to keep its colons apart from the
// one before the port.
std::string TycoonServer::address() const {
    const bool ipv6 = host_.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_) + "/";
}

// A crowd that reconnects at once (every connection ending at its request cap together) waits
// in the listen queue; taking one connection per turn of the first loop, busy with its own
// connections, drained it at a few a millisecond. So each wake takes what is waiting, up to a
// bound that keeps the first loop's own connections served.
void TycoonServer::accept() {
    auto& dealt = *loops_[nextLoop_++ % loops_.size()];
    acceptor_.async_accept(dealt, [this](beast::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted) {
            return;
        }
        if (!error) {
            admit(std::move(socket));
            for (std::size_t taken = 1; taken < acceptBurst; ++taken) {
                auto& loop = *loops_[nextLoop_ % loops_.size()];
                tcp::socket waiting(loop);
                acceptor_.accept(waiting, error);
                if (error) {
                    break;  // none left (or a fault the next async accept reports)
                }
                ++nextLoop_;
                admit(std::move(waiting));
            }
        }
        accept();
    });
}

void TycoonServer::admit(tcp::socket socket) {
    beast::error_code unknown;
    const auto peer = socket.remote_endpoint(unknown);
    const std::string address = unknown ? std::string{} : peer.address().to_string();
    auto ticket = unknown ? ConnectionLimiter::Ticket{} : limiter_.admit(address);
    if (ticket) {
        socket.set_option(tcp::no_delay(true), unknown);
        std::make_shared<HttpSession>(std::move(socket), address, std::move(ticket), limits_, router_, clock_)
            ->start();
    } else {
        // Over a cap: closed at once, before a byte is read.
        socket.close(unknown);
    }
}

void TycoonServer::route(const HttpSession::Request& request, HttpSession::Reply reply,
                         const HttpSession::Caller& caller) {
    const auto started = clock_.steadyNow();
    const std::string path = RequestTarget::decodedPath(request.target());
    if (path == SyncEndpoint::path) {
        serveSync(request, std::move(reply), caller, started);
        return;
    }
    const auto method = request.method();
    if (method != http::verb::get && method != http::verb::head) {
        auto response = answer(405, "application/json", R"({"error":"only GET and HEAD"})");
        response.set(http::field::allow, "GET, HEAD");
        // Its body, if any, is never read: the connection cannot be reused.
        response.keep_alive(false);
        finish(request, path, std::move(response), reply, started);
        return;
    }
    if (path == pricePath) {
        servePrice(request, std::move(reply), started);
    } else if (path == historyPath) {
        serveHistory(request, std::move(reply), caller, started);
    } else {
        serveFile(request, path, std::move(reply), started);
    }
}

void TycoonServer::servePrice(const HttpSession::Request& request, HttpSession::Reply reply,
                              ServerClock::TimePoint started) {
    // The request lives in the session until the answer is sent; what the answer needs is copied.
    HttpSession::Request head = request;
    cache_.get([this, head = std::move(head), reply = std::move(reply),
                started](const std::optional<PriceQuote>& quote) mutable {
        if (quote) {
            finish(head, std::string(pricePath), priceAnswer(*quote, false), reply, started);
            return;
        }
        // Every source failed: the newest price kept, when it is recent enough, rather than none.
        // The history is read on its own thread; like a price to record, this read is never
        // refused by the chart's bounds, since the price answer waits for it.
        historyWork_.write([this, head = std::move(head), reply = std::move(reply), started] {
            std::optional<PriceQuote> kept;
            if (staleMaxAgeMs_ > 0) {
                try {
                    kept = history_.newest();
                } catch (const std::exception& error) {
                    log_.error(std::string("price history: ") + error.what());
                }
            }
            if (kept && clock_.unixMs() - kept->timestampMs <= staleMaxAgeMs_) {
                finish(head, std::string(pricePath), priceAnswer(*kept, true), reply, started);
                return;
            }
            auto response = answer(503, "application/json", R"({"error":"no price source answered"})");
            response.set(http::field::cache_control, "no-store");
            response.set(http::field::retry_after, "1");
            finish(head, std::string(pricePath), std::move(response), reply, started);
        });
    });
}

void TycoonServer::serveSync(const HttpSession::Request& request, HttpSession::Reply reply,
                             const HttpSession::Caller& caller, ServerClock::TimePoint started) {
    HttpSession::Request copy = request;
    net::post(syncWork_, [this, request = std::move(copy), reply = std::move(reply),
                          client = clients_.of(caller.peerAddress, request), started] {
        auto done = syncEndpoint_.answer(request, client);
        auto response = answer(done.status, "application/json", std::move(done.body));
        if (response.body().empty()) {
            response.erase(http::field::content_type);
        }
        for (const auto& [name, value] : done.headers) {
            response.set(name, value);
        }
        // A game's save is for its player alone: no cache in front keeps it.
        response.set(http::field::cache_control, "no-store");
        const std::string shown = done.logNote.empty() ? std::string(SyncEndpoint::path)
                                                       : std::string(SyncEndpoint::path) + " " + done.logNote;
        finish(request, shown, std::move(response), reply, started);
    });
}

HttpSession::Response TycoonServer::priceAnswer(const PriceQuote& quote, bool stale) {
    HttpSession::Response response{http::status::ok, 11};
    response.set(http::field::content_type, "application/json");
    response.body().share(priceText_.of(quote, stale));
    // A stale price is kept in front no longer than a failed round, so a source that comes back
    // is seen within a second.
    response.set(http::field::cache_control, stale ? staleCaching_ : priceCaching_);
    return response;
}

std::optional<PriceQuote> TycoonServer::fetchAndRecord() {
    auto quote = feed_.fetch();
    if (quote) {
        historyWork_.write([this, kept = *quote] {
            // A history that cannot be written has logged why; the price is answered all the same.
            try {
                history_.record(kept);
            } catch (const std::exception& error) {
                log_.error(std::string("price history: ") + error.what());
            }
        });
    }
    return quote;
}

void TycoonServer::serveHistory(const HttpSession::Request& request, HttpSession::Reply reply,
                                const HttpSession::Caller& caller, ServerClock::TimePoint started) {
    auto prepared = historyEndpoint_.prepare(request.target());
    if (const auto* ready = std::get_if<PriceHistoryEndpoint::Answer>(&prepared)) {
        answerHistory(request, *ready, reply, started);
        return;
    }
    // A long range takes the store a moment; the loop's threads stay free for the price and the
    // files meanwhile, and a crowd of queries waits in a bounded line, a few of each client's.
    HttpSession::Request head = request;
    const auto queued = historyWork_.read(
        clients_.of(caller.peerAddress, request), [hungUp = caller.hungUp] { return !hungUp->load(); },
        [this, head, reply, started, query = std::get<PriceHistoryQuery>(std::move(prepared))] {
            answerHistory(head, historyEndpoint_.read(query), reply, started);
        });
    if (queued != HistoryQueue::Admission::queued) {
        const bool full = queued == HistoryQueue::Admission::full;
        auto response = answer(full ? 503 : 429, "application/json",
                               full ? R"({"error":"the price history is busy"})"
                                    : R"({"error":"too many history queries of yours at once"})");
        response.set(http::field::cache_control, "no-store");
        response.set(http::field::retry_after, "1");
        finish(request, std::string(historyPath), std::move(response), reply, started);
    }
}

void TycoonServer::answerHistory(const HttpSession::Request& request,
                                 const PriceHistoryEndpoint::Answer& result, const HttpSession::Reply& reply,
                                 ServerClock::TimePoint started) {
    auto response = answer(result.status, "application/json", result.body);
    response.set(
        http::field::cache_control,
        result.status == 200
            ? "public, max-age=" +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(result.keptFor).count())
            : std::string("no-store"));
    finish(request, std::string(historyPath), std::move(response), reply, started);
}

void TycoonServer::serveFile(const HttpSession::Request& request, const std::string& path,
                             HttpSession::Reply reply, ServerClock::TimePoint started) {
    const auto hit = fileCache_.find(path, request[http::field::accept_encoding]);
    if (!hit) {
        finish(request, path, answer(404, "text/plain; charset=utf-8", "not found\n"), reply, started);
        return;
    }
    const StaticFile* file = hit->file;
    HttpSession::Response response{http::status::ok, 11};
    if (matchesEtag(request[http::field::if_none_match], file->etag)) {
        response.result(http::status::not_modified);
    } else {
        response.body().share(hit->content);
        response.set(http::field::content_type, file->contentType);
        if (!file->encoding.empty()) {
            response.set(http::field::content_encoding, file->encoding);
            // The page's loading bar counts the unpacked bytes against this.
            response.set("X-Uncompressed-Length", std::to_string(file->identitySize));
        }
    }
    response.set(http::field::etag, file->etag);
    response.set(http::field::cache_control, file->cacheControl);
    if (file->hasVariants) {
        response.set(http::field::vary, "Accept-Encoding");
    }
    finish(request, path, std::move(response), reply, started);
}

void TycoonServer::finish(const HttpSession::Request& request, const std::string& path,
                          HttpSession::Response response, const HttpSession::Reply& reply,
                          ServerClock::TimePoint started) {
    response.set("X-Content-Type-Options", "nosniff");
    // A 304 has no body, and prepare_payload() would announce a length of 0, which is not the
    // file's.
    if (response.result() != http::status::not_modified) {
        response.prepare_payload();
    }
    // Has to follow prepare_payload(), which takes the length from the body.
    if (request.method() == http::verb::head) {
        response.body().clear();  // Content-Length stays that of the GET's body
    }
    // Measured before the reply is handed over, so the time to send it is not included.
    const std::chrono::duration<double, std::milli> took = clock_.steadyNow() - started;
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.1fms", took.count());
    // Gives lines such as "GET /v2/assets/bitcoin 200 3.4ms". It must come before the reply, which
    // moves the response away.
    log_.info(printable(std::string(request.method_string())) + " " + printable(path) + " " +
              std::to_string(response.result_int()) + ms);
    reply(std::move(response));
}
