#include "server/UpstreamClient.h"

#include <httplib.h>

#include <algorithm>
#include <array>

namespace {

struct BaseUrl {
    std::string schemeHostPort;  // what httplib's client is made from
    std::string prefix;          // put before every path, without a trailing slash
};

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
    const auto pathStart = std::min(url.find('/', hostStart), url.size());
    const auto hostPort = url.substr(hostStart, pathStart - hostStart);
    auto prefix = url.substr(pathStart);
    while (!prefix.empty() && prefix.back() == '/') {
        prefix.remove_suffix(1);
    }
    const auto colon = hostPort.rfind(':');
    const auto host = hostPort.substr(0, colon);
    const auto port = colon == std::string_view::npos ? std::string_view{} : hostPort.substr(colon + 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHostChar = [isDigit](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
    };
    if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar)) {
        return std::nullopt;
    }
    if (colon != std::string_view::npos &&
        (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit))) {
        return std::nullopt;
    }
    if (prefix.find_first_of("?# \\") != std::string_view::npos) {
        return std::nullopt;
    }
    return BaseUrl{std::string(url.substr(0, pathStart)), std::string(prefix)};
}

struct ErrorRow {
    httplib::Error error;
    std::string_view text;
};

// httplib's error, what the log says
constexpr std::array errorTexts{
    ErrorRow{httplib::Error::Connection, "could not connect"},
    ErrorRow{httplib::Error::ConnectionTimeout, "connecting timed out"},
    ErrorRow{httplib::Error::Read, "reading the answer failed or timed out"},
    ErrorRow{httplib::Error::Write, "sending the request failed"},
    ErrorRow{httplib::Error::SSLConnection, "TLS handshake failed"},
    ErrorRow{httplib::Error::SSLLoadingCerts, "could not load the trusted certificates"},
    ErrorRow{httplib::Error::SSLServerVerification, "certificate not trusted"},
};

std::string describe(httplib::Error error) {
    const auto row = std::find_if(errorTexts.begin(), errorTexts.end(),
                                  [error](const ErrorRow& r) { return r.error == error; });
    return row == errorTexts.end() ? "httplib error " + httplib::to_string(error) : std::string(row->text);
}

}  // namespace

UpstreamClient::UpstreamClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

bool UpstreamClient::isValidBaseUrl(std::string_view url) {
    return splitBaseUrl(url).has_value();
}

UpstreamReply UpstreamClient::get(std::string_view baseUrl, std::string_view path) const {
    const auto base = splitBaseUrl(baseUrl);
    if (!base) {
        return {std::nullopt, "bad address " + std::string(baseUrl)};
    }
    httplib::Client client(base->schemeHostPort);
    client.set_connection_timeout(timeout_);
    client.set_read_timeout(timeout_);
    client.set_write_timeout(timeout_);
    client.set_follow_location(false);
    client.enable_server_certificate_verification(true);

    // The read time-out is per read; this deadline also ends an answer that trickles in.
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    std::string body;
    bool tooLarge = false;
    bool tooSlow = false;
    const auto receive = [&](const char* data, std::size_t length) {
        tooLarge = body.size() + length > maxAnswerBytes;
        tooSlow = std::chrono::steady_clock::now() > deadline;
        if (tooLarge || tooSlow) {
            return false;
        }
        body.append(data, length);
        return true;
    };
    const httplib::Headers headers{{"Accept", "application/json"}, {"User-Agent", "tycoon-server"}};
    const auto result = client.Get(base->prefix + std::string(path), headers, receive);
    if (tooLarge) {
        return {std::nullopt, "answer larger than " + std::to_string(maxAnswerBytes) + " bytes"};
    }
    if (tooSlow) {
        return {std::nullopt, "answer took too long"};
    }
    if (!result) {
        return {std::nullopt, describe(result.error())};
    }
    if (result->status != 200) {
        return {std::nullopt, "HTTP " + std::to_string(result->status)};
    }
    return {std::move(body), {}};
}
