/*
 * Fetches one JSON answer over HTTP or HTTPS and hands back either its body or a short reason for
 * the failure. The address is split and checked first; then a Call made for that single request
 * resolves the host, connects, does the TLS handshake if needed, writes the request and reads the
 * answer. The steps are asynchronous, but each is run to its end on the Call's own io_context, so
 * the caller simply blocks. One deadline, set when the Call is made, covers the steps together.
 */
#include "server/UpstreamClient.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <functional>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// The address in parts, as splitBaseUrl() leaves them once checked.
struct BaseUrl {
    bool tls = false;
    std::string host;
    std::string port;    // as given, or the scheme's
    std::string prefix;  // put before every path, without a trailing slash
    bool portGiven = false;
};

// Splits by position, then checks each part, and gives nothing if one is unfit. With https,
// "host:8443/v1/" becomes the host "host", port "8443" and prefix "/v1"; a plain "host" gets port
// "443" and an empty prefix.
std::optional<BaseUrl> splitBaseUrl(std::string_view url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const auto scheme = url.substr(0, schemeEnd);
    if (scheme != "http" && scheme != "https") {
        return std::nullopt;
    }
    const auto hostStart = schemeEnd + 3;
    // Without a slash find() gives npos; taking the size instead keeps the substr() for the prefix
    // in range, where it yields an empty text.
    const auto pathStart = std::min(url.find('/', hostStart), url.size());
    const auto hostPort = url.substr(hostStart, pathStart - hostStart);
    auto prefix = url.substr(pathStart);
    while (!prefix.empty() && prefix.back() == '/') {
        prefix.remove_suffix(1);
    }
    const auto colon = hostPort.rfind(':');
    // With no colon this is npos, and substr() then takes the whole text as the host.
    const auto host = hostPort.substr(0, colon);
    const auto port = colon == std::string_view::npos ? std::string_view{} : hostPort.substr(colon + 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHostChar = [isDigit](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
    };
    // The narrow set of characters also refuses a user name before an "@", an IPv6 address in
    // brackets and a query that follows the host without a slash.
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar)) {
        return std::nullopt;
    }
    // A colon must be followed by one to five digits, so "host:" is refused rather than given the
    // scheme's port.
    if (colon != std::string_view::npos &&
        (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit))) {
        return std::nullopt;
    }
    // Paths are appended to the prefix, so a "?" or "#" in it would swallow them, and a space
    // would break the request line.
    if (prefix.find_first_of("?# \\") != std::string_view::npos) {
        return std::nullopt;
    }
    const bool tls = scheme == "https";
    return BaseUrl{tls, std::string(host), port.empty() ? (tls ? "443" : "80") : std::string(port),
                   std::string(prefix), !port.empty()};
}

// Runs one asynchronous step on `io` until it completes or the call's deadline passes; at the
// deadline `abandon` closes the socket, which ends the step with an error.
template <typename Start>
bool runStep(net::io_context& io, std::chrono::steady_clock::time_point deadline, Start start,
             const std::function<void()>& abandon) {
    bool done = false;
    start(done);
    // An io_context that ran out of work in the step before stays stopped until restarted, and
    // would run nothing.
    io.restart();
    io.run_until(deadline);
    if (done) {
        return true;
    }
    // The pending handler refers to variables in the caller's frame, so it has to run before this
    // returns; its setting of done no longer changes the result.
    abandon();
    io.restart();
    io.run();  // lets the aborted step finish so nothing outlives the call
    return false;
}

// Error numbers overlap between categories, so the category is checked before the value is read as
// an OpenSSL code.
bool isCertificateFailure(const beast::error_code& error) {
    return error.category() == net::error::get_ssl_category() &&
           ERR_GET_REASON(static_cast<unsigned long>(error.value())) == SSL_R_CERTIFICATE_VERIFY_FAILED;
}

// Names the two size limits in plain words, with their numbers; other errors keep the library's
// message.
std::string describeRead(const beast::error_code& error) {
    if (error == http::error::header_limit) {
        return "answer headers larger than " + std::to_string(UpstreamClient::maxHeaderBytes) + " bytes";
    }
    if (error == http::error::body_limit) {
        return "answer larger than " + std::to_string(UpstreamClient::maxAnswerBytes) + " bytes";
    }
    return "reading the answer failed: " + error.message();
}

constexpr std::string_view tooSlow = "no whole answer within the time-out";

// Good for one request: the deadline runs from construction, and the connection is not used again.
// It keeps only a reference to the BaseUrl, which must outlive it.
class Call {
public:
    Call(const BaseUrl& base, std::chrono::milliseconds timeout)
        : base_(base),
          deadline_(std::chrono::steady_clock::now() + timeout),
          tlsContext_(net::ssl::context::tls_client),
          tcp_(io_),
          tls_(io_, tlsContext_) {}

    UpstreamReply get(std::string target) {
        tcp::resolver resolver(io_);
        tcp::resolver::results_type endpoints;
        beast::error_code error;
        // No socket is open yet, so a time-out here cancels the resolver instead of closing one.
        const auto stopResolving = [&resolver] { resolver.cancel(); };
        if (!runStep(
                io_, deadline_,
                [&](bool& done) {
                    resolver.async_resolve(base_.host, base_.port, [&](beast::error_code e, auto found) {
                        error = e;
                        endpoints = std::move(found);
                        done = true;
                    });
                },
                stopResolving)) {
            return fail(std::string(tooSlow));
        }
        // Being finished is not the same as success: runStep() tells only that the handler ran,
        // and the handler leaves its result in error.
        if (error) {
            return fail("could not resolve " + base_.host);
        }
        // The TLS stream owns a socket of its own, so connecting and closing must pick the one
        // this call uses.
        auto& socket = base_.tls ? tls_.next_layer() : tcp_;
        if (!step([&](bool& done) {
                net::async_connect(socket, endpoints, [&](beast::error_code e, const tcp::endpoint&) {
                    error = e;
                    done = true;
                });
            })) {
            return fail(std::string(tooSlow));
        }
        if (error) {
            return fail("could not connect");
        }
        // Must come before the request is written, so that nothing is sent to a host whose
        // certificate has not been checked.
        if (base_.tls) {
            if (auto refused = handshake(); !refused.empty()) {
                return fail(std::move(refused));
            }
        }
        http::request<http::empty_body> request{http::verb::get, target, 11};
        // The port is named only if the address gave one: "host:8443", but just "host" for the
        // scheme's default.
        request.set(http::field::host, base_.portGiven ? base_.host + ":" + base_.port : base_.host);
        request.set(http::field::accept, "application/json");
        request.set(http::field::user_agent, "tycoon-server");
        // The server is asked to close after its answer, as no second request follows.
        request.set(http::field::connection, "close");
        http::response_parser<http::string_body> parser;
        parser.header_limit(UpstreamClient::maxHeaderBytes);
        parser.body_limit(UpstreamClient::maxAnswerBytes);
        beast::flat_buffer buffer;
        // The head is read first, on its own: its size is capped, and a declared length over the
        // cap ends the call before a byte of the body is taken. The handlers live here, in the
        // call's frame, which outlasts the step that runs them.
        bool* finishedFlag = nullptr;
        const auto afterRead = [&](beast::error_code r, std::size_t) {
            error = r;
            *finishedFlag = true;
        };
        const auto afterHead = [&](beast::error_code h, std::size_t) {
            // A missing length, as in a chunked answer, counts as 0 and passes; the parser's body
            // limit then stops the body while it is being read.
            if (h || parser.content_length().value_or(0) > UpstreamClient::maxAnswerBytes) {
                error = h ? h : beast::error_code(http::error::body_limit);
                *finishedFlag = true;
            } else if (base_.tls) {
                http::async_read(tls_, buffer, parser, afterRead);
            } else {
                http::async_read(tcp_, buffer, parser, afterRead);
            }
        };
        const auto afterWrite = [&](beast::error_code e, std::size_t) {
            if (e) {
                error = e;
                *finishedFlag = true;
            } else if (base_.tls) {
                http::async_read_header(tls_, buffer, parser, afterHead);
            } else {
                http::async_read_header(tcp_, buffer, parser, afterHead);
            }
        };
        // Write, head and body are one step: each handler starts the next operation, and the flag
        // is set only at the end of the chain or at an error. The flag's address is stored before
        // the first write because the handlers use it.
        const bool finished = step([&](bool& done) {
            finishedFlag = &done;
            if (base_.tls) {
                http::async_write(tls_, request, afterWrite);
            } else {
                http::async_write(tcp_, request, afterWrite);
            }
        });
        if (!finished) {
            return fail(std::string(tooSlow));
        }
        if (!error && parser.get().body().size() > UpstreamClient::maxAnswerBytes) {
            error = http::error::body_limit;
        }
        if (error) {
            return fail(describeRead(error));
        }
        const auto& answer = parser.get();
        // Only a 200 counts. Redirects are not followed and are reported by number like other
        // statuses.
        if (answer.result_int() != 200) {
            return fail("HTTP " + std::to_string(answer.result_int()));
        }
        // The body is moved out of the parser, not copied. The socket closes when the Call is
        // destroyed.
        return {std::move(parser.release().body()), {}};
    }

private:
    template <typename Start>
    bool step(Start start) {
        return runStep(io_, deadline_, start, [this] { closeSocket(); });
    }

    // May find the socket closed already, as after a time-out, where the step closes it and then
    // fail() does; the error is dropped for that reason.
    void closeSocket() {
        beast::error_code ignored;
        (base_.tls ? tls_.next_layer() : tcp_).close(ignored);
    }

    UpstreamReply fail(std::string why) {
        closeSocket();
        return {std::nullopt, std::move(why)};
    }

    // The certificate must chain to a trusted authority and name the host (or its IP address).
    std::string handshake() {
        tlsContext_.set_default_verify_paths();
        tls_.set_verify_mode(net::ssl::verify_peer);
        SSL* ssl = tls_.native_handle();
        beast::error_code ipError;
        // Only a test of whether the host is a numeric address; the result is not needed. A name
        // is checked against the certificate's names and also sent as SNI, so a server with many
        // hosts can choose its certificate. An IP address is checked against the certificate's IP
        // entries and sent without SNI, which carries names only.
        net::ip::make_address(base_.host, ipError);
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        const bool named = ipError ? X509_VERIFY_PARAM_set1_host(param, base_.host.c_str(), 0) == 1 &&
                                         SSL_set_tlsext_host_name(ssl, base_.host.c_str()) == 1
                                   : X509_VERIFY_PARAM_set1_ip_asc(param, base_.host.c_str()) == 1;
        // Stops here if the expected name could not be set, since the handshake would then accept
        // a trusted certificate made out to another host.
        if (!named) {
            return "TLS handshake failed";
        }
        beast::error_code error;
        if (!step([&](bool& done) {
                tls_.async_handshake(net::ssl::stream_base::client, [&](beast::error_code e) {
                    error = e;
                    done = true;
                });
            })) {
            return std::string(tooSlow);
        }
        if (error) {
            return isCertificateFailure(error) ? "certificate not trusted" : "TLS handshake failed";
        }
        return {};
    }

    const BaseUrl& base_;
    // A point in time, not a span for each step: with a time-out of 5 s, a lookup that takes 2 s
    // leaves 3 s for the rest.
    std::chrono::steady_clock::time_point deadline_;
    // Declared before the context and sockets built on it, so it is destroyed after them.
    net::io_context io_;
    net::ssl::context tlsContext_;
    tcp::socket tcp_;
    net::ssl::stream<tcp::socket> tls_;
};

}  // namespace

UpstreamClient::UpstreamClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

// Uses the same split as get(), so an address accepted here is never reported there as bad.
bool UpstreamClient::isValidBaseUrl(std::string_view url) {
    return splitBaseUrl(url).has_value();
}

// The prefix has lost its trailing slash, so the path should bring its own: "/v1" and "/price"
// give "/v1/price". The split address stays in this frame for as long as the Call refers to it.
UpstreamReply UpstreamClient::get(std::string_view baseUrl, std::string_view path) const {
    const auto base = splitBaseUrl(baseUrl);
    if (!base) {
        return {std::nullopt, "bad address " + std::string(baseUrl)};
    }
    return Call(*base, timeout_).get(base->prefix + std::string(path));
}
