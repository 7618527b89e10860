// Asks an upstream price source over HTTP or HTTPS (httplib's client, built here with OpenSSL),
// with time-outs and a size cap, so one slow or huge answer cannot hold a price round.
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
    // `timeout` bounds the connection, each read and the whole answer's body.
    explicit UpstreamClient(std::chrono::milliseconds timeout);

    UpstreamReply get(std::string_view baseUrl, std::string_view path) const;

    // "http://" or "https://", a host, an optional ":port" and an optional path prefix; no query.
    static bool isValidBaseUrl(std::string_view url);

    static constexpr std::size_t maxAnswerBytes = 256 * 1024;

private:
    std::chrono::milliseconds timeout_;
};
