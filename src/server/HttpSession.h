// One client connection on the event loop: reads each request's head within its deadline, refuses
// a request whose framing is ambiguous (and closes, since its next bytes can no longer be trusted),
// reads a body where the limits take one, hands the request to the router and writes the answer,
// each with its `Date`. Waiting costs no
// thread.
#pragma once

#include "server/ConnectionLimiter.h"
#include "server/HttpLimits.h"
#include "server/ServerClock.h"
#include "server/SharedTextBody.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    using Request = boost::beast::http::request<boost::beast::http::string_body>;
    using Response = boost::beast::http::response<SharedTextBody>;
    // Called once per answer, on any thread; at most once per request.
    using Reply = std::function<void(Response)>;
    // The connection a request came over: its peer's address, and whether the peer has hung up
    // while its answer was being made (work for it may then be dropped).
    struct Caller {
        std::string peerAddress;
        std::shared_ptr<const std::atomic<bool>> hungUp;
    };
    // Gets the request and must answer it through `reply`, now or later.
    using Router = std::function<void(const Request&, Reply, const Caller&)>;

    // `clock` dates every answer and must outlive the session.
    HttpSession(boost::asio::ip::tcp::socket socket, std::string peerAddress,
                ConnectionLimiter::Ticket ticket, const HttpLimits& limits, const Router& router,
                const ServerClock& clock);

    void start();

    // A request whose framing cannot be trusted: a body on GET or HEAD, a Transfer-Encoding on any
    // request (a body must come with its Content-Length), or Content-Length and Transfer-Encoding
    // together.
    // Nothing when the head is acceptable; the reason otherwise.
    static std::optional<std::string_view> framingFault(const Request& request);

private:
    void waitForRequest();
    void readHead();
    void onHead(boost::beast::error_code error);
    void onBody(boost::beast::error_code error);
    void dispatch();
    void refuse(unsigned status, std::string_view why,
                std::string_view contentType = "text/plain; charset=utf-8");
    // While an answer is being made: a peer that closes is noticed at once.
    void watchForHangUp();
    void send(Response response);
    void sendFileBody(bool keepOpen, std::size_t offset);
    void corked(bool on);
    void onSent(bool keepOpen, boost::beast::error_code error);
    void close();

    boost::beast::tcp_stream stream_;
    std::string peerAddress_;
    ConnectionLimiter::Ticket ticket_;
    std::shared_ptr<std::atomic<bool>> hungUp_ = std::make_shared<std::atomic<bool>>(false);
    bool watching_ = false;
    const HttpLimits& limits_;
    const Router& router_;
    const ServerClock& clock_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::shared_ptr<Response> sending_;
    // The answer's head in one piece; a large kept body goes out by sendfile after it, under the
    // same deadline as a write.
    std::string head_;
    boost::asio::steady_timer fileDeadline_;
    std::size_t fileSends_ = 0;  // tells a deadline of a finished send from the current one's
    std::size_t served_ = 0;
};
