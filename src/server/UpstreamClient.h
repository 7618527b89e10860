// Asks an upstream price source over HTTP or HTTPS (Boost.Beast on Asio, TLS through OpenSSL with
// the certificate checked), within one deadline for the whole call and with caps on the answer's
// headers and body, so a slow, trickling or huge answer cannot hold a price round.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

struct UpstreamReply {
    std::optional<std::string> body;  // present only for a complete 200 answer
    std::string error;                // why not, for the log
};

class UpstreamClient {
public:
    // `timeout` bounds the whole call: resolving, connecting, the TLS handshake, sending, and
    // reading every byte of the answer.
    explicit UpstreamClient(std::chrono::milliseconds timeout);

    UpstreamReply get(std::string_view baseUrl, std::string_view path) const;

    // "http://" or "https://", a host, an optional ":port" and an optional path prefix; no query.
    static bool isValidBaseUrl(std::string_view url);

    static constexpr std::size_t maxAnswerBytes = 256 * 1024;
    static constexpr std::size_t maxHeaderBytes = 16 * 1024;

private:
    std::chrono::milliseconds timeout_;
};
