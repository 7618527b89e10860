#include "server/HttpSession.h"

#include "server/HttpDate.h"
#include "server/ResponseHead.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <cerrno>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/sendfile.h>
#include <sys/socket.h>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

HttpSession::HttpSession(net::ip::tcp::socket socket, std::string peerAddress,
                         ConnectionLimiter::Ticket ticket, const HttpLimits& limits, const Router& router,
                         const ServerClock& clock)
    : stream_(std::move(socket)),
      peerAddress_(std::move(peerAddress)),
      ticket_(std::move(ticket)),
      limits_(limits),
      router_(router),
      clock_(clock),
      fileDeadline_(stream_.get_executor()) {}

void HttpSession::start() {
    // Moves the first step onto the stream's executor, since the caller may be on another thread.
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->waitForRequest(); });
}

std::optional<std::string_view> HttpSession::framingFault(const Request& request) {
    const bool hasLength = request.count(http::field::content_length) > 0;
    const bool hasCoding = request.count(http::field::transfer_encoding) > 0;
    if (hasLength && hasCoding) {
        return "Content-Length together with Transfer-Encoding";
    }
    if (hasCoding) {
        return "a request body in Transfer-Encoding";
    }
    const auto method = request.method();
    // The length is compared as text: a GET with "0" passes, while one with "5" or even "00" is
    // refused.
    if ((method == http::verb::get || method == http::verb::head) && hasLength &&
        request[http::field::content_length] != "0") {
        return "a body on GET or HEAD";
    }
    return std::nullopt;
}

// The idle time runs until a request's first byte; from there the head has its own total
// deadline, however slowly or quickly its bytes come.
void HttpSession::waitForRequest() {
    // A client may send its next request before reading the answer to the last one. Those bytes
    // are already in the buffer, and waiting for the socket to deliver more could run into the
    // idle timeout.
    if (buffer_.size() > 0) {
        readHead();
        return;
    }
    stream_.expires_after(limits_.idleTimeout);
    stream_.async_read_some(buffer_.prepare(limits_.maxHeaderBytes),
                            [self = shared_from_this()](beast::error_code error, std::size_t read) {
                                if (error) {
                                    self->close();
                                    return;
                                }
                                self->buffer_.commit(read);
                                self->readHead();
                            });
}

void HttpSession::readHead() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits_.maxHeaderBytes));
    // A Content-Length past every path's limit is refused as soon as the head is read (at
    // Beast's own default for paths that take none: those bodies are never read).
    parser_->body_limit(std::max<std::uint64_t>(limits_.largestBody, 1 << 20));
    stream_.expires_after(limits_.headerTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHead(error); });
}

void HttpSession::onHead(beast::error_code error) {
    if (error == beast::error::timeout) {
        // The stream has closed the socket at the deadline already: nothing more to say.
        return;
    }
    if (error == http::error::header_limit) {
        refuse(431, "the request's head is too large\n");
        return;
    }
    if (error == http::error::end_of_stream || error == net::error::eof ||
        error == net::error::connection_reset || error == net::error::operation_aborted) {
        close();
        return;
    }
    if (error == http::error::body_limit) {
        refuse(413, R"({"error":"the body is too large"})", "application/json");
        return;
    }
    if (error) {
        // Duplicate lengths that differ, a length beside a chunked coding, a malformed line, ...
        refuse(400, "bad request\n");
        return;
    }
    const Request& request = parser_->get();
    if (const auto fault = framingFault(request)) {
        refuse(400, "bad request: " + std::string(*fault) + "\n");
        return;
    }
    const auto length = parser_->content_length().value_or(0);
    const std::size_t limit = length > 0 && limits_.bodyLimit ? limits_.bodyLimit(request.target()) : 0;
    if (length > limit && limit > 0) {
        refuse(413, R"({"error":"the body is too large"})", "application/json");
        return;
    }
    if (length > 0 && limit > 0) {
        parser_->body_limit(limit);
        stream_.expires_after(limits_.headerTimeout);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code read, std::size_t) { self->onBody(read); });
        return;
    }
    dispatch();
}

void HttpSession::onBody(beast::error_code error) {
    if (error == beast::error::timeout) {
        return;
    }
    if (error) {
        close();
        return;
    }
    dispatch();
}

void HttpSession::dispatch() {
    const Request& request = parser_->get();
    // The head is in; the answer may take its time (a price round) without the head's deadline.
    stream_.expires_never();
    ++served_;
    router_(
        request,
        [self = shared_from_this()](Response response) {
            net::dispatch(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
                self->send(std::move(response));
            });
        },
        Caller{peerAddress_, hungUp_});
    // An answer given at once has been sent (or is on its way) by now; otherwise watch the peer.
    if (!sending_) {
        watchForHangUp();
    }
}

void HttpSession::watchForHangUp() {
    watching_ = true;
    stream_.socket().async_wait(
        net::socket_base::wait_read, [self = shared_from_this()](beast::error_code error) {
            if (error || !self->watching_) {
                return;
            }
            char byte = 0;
            const auto got =
                ::recv(self->stream_.socket().native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            if (got > 0) {
                // The next request, sent before this answer: read once this one is out.
                self->watching_ = false;
            } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                self->watchForHangUp();
            } else {
                // Gone: its place is free at once, and work still queued for it can be dropped.
                self->watching_ = false;
                self->hungUp_->store(true);
                self->close();
                self->ticket_ = {};
            }
        });
}

void HttpSession::refuse(unsigned status, std::string_view why, std::string_view contentType) {
    Response response{static_cast<http::status>(status), 11};
    response.set(http::field::content_type, contentType);
    response.keep_alive(false);
    response.body() = std::string(why);
    response.prepare_payload();
    send(std::move(response));
}

void HttpSession::send(Response response) {
    const bool keepOpen = response.keep_alive() && parser_ && parser_->is_header_done() &&
                          parser_->get().keep_alive() && served_ < limits_.maxRequestsPerConnection;
    response.keep_alive(keepOpen);
    // Every answer, a refusal too: the game learns the server's clock from it.
    response.set(http::field::date, httpDate(clock_.unixMs()));
    if (watching_) {
        watching_ = false;
        beast::error_code ignored;
        stream_.socket().cancel(ignored);
    }
    sending_ = std::make_shared<Response>(std::move(response));
    head_ = responseHead(sending_->base());
    // A client that does not read its answer is cut off like one that does not send.
    stream_.expires_after(limits_.headerTimeout);
    const auto body = sending_->body().view();
    if (sending_->body().file() >= 0 && !body.empty()) {
        fileDeadline_.expires_after(limits_.headerTimeout);
        // The head waits for the body's first pages rather than going out as a packet of its own.
        corked(true);
        net::async_write(stream_, net::buffer(head_),
                         [self = shared_from_this(), keepOpen](beast::error_code error, std::size_t) {
                             if (error) {
                                 self->onSent(keepOpen, error);
                                 return;
                             }
                             self->sendFileBody(keepOpen, 0);
                         });
        return;
    }
    const std::array<net::const_buffer, 2> pieces{net::buffer(head_), net::buffer(body.data(), body.size())};
    net::async_write(stream_, pieces,
                     [self = shared_from_this(), keepOpen](beast::error_code error, std::size_t) {
                         self->onSent(keepOpen, error);
                     });
}

// The kernel sends the kept file's pages itself; when the socket is full, wait until it drains,
// within the deadline the head started.
void HttpSession::sendFileBody(bool keepOpen, std::size_t offset) {
    auto& socket = stream_.socket();
    const auto& body = sending_->body();
    beast::error_code error;
    // Set once per connection: each setting is an ioctl of its own.
    if (!socket.native_non_blocking()) {
        socket.native_non_blocking(true, error);
    }
    while (!error && offset < body.size()) {
        off_t from = static_cast<off_t>(offset);
        const auto sent = ::sendfile(socket.native_handle(), body.file(), &from, body.size() - offset);
        if (sent > 0) {
            offset += static_cast<std::size_t>(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto send = fileSends_;
            fileDeadline_.async_wait([self = shared_from_this(), send](beast::error_code waited) {
                if (!waited && self->fileSends_ == send) {
                    beast::error_code ignored;
                    self->stream_.socket().cancel(ignored);
                }
            });
            socket.async_wait(net::ip::tcp::socket::wait_write,
                              [self = shared_from_this(), keepOpen, offset](beast::error_code waited) {
                                  self->fileDeadline_.cancel();
                                  if (waited) {
                                      self->onSent(keepOpen, waited);
                                      return;
                                  }
                                  self->sendFileBody(keepOpen, offset);
                              });
            return;
        } else {
            error = sent < 0 ? beast::error_code(errno, beast::system_category()) : net::error::eof;
        }
    }
    corked(false);
    onSent(keepOpen, error);
}

void HttpSession::corked(bool on) {
    const int value = on ? 1 : 0;
    ::setsockopt(stream_.socket().native_handle(), IPPROTO_TCP, TCP_CORK, &value, sizeof value);
}

void HttpSession::onSent(bool keepOpen, beast::error_code error) {
    ++fileSends_;
    head_.clear();
    sending_.reset();
    if (error || !keepOpen) {
        close();
        return;
    }
    waitForRequest();
}

void HttpSession::close() {
    beast::error_code ignored;
    stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
    stream_.close();
}
