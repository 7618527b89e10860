/*
 * Works out a request's client from the connection's peer and the forwarded hops. Trusted proxies,
 * the peer and the hops all pass through `normal` before they are compared, so two spellings of
 * one address match as plain strings. `of` starts from the peer and moves leftwards through the
 * hops for as long as the address it holds is trusted.
 */
#include "server/ClientAddress.h"

#include <boost/asio/ip/address.hpp>

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

ClientAddress::ClientAddress(const std::vector<std::string>& trustedProxies) {
    for (const std::string& proxy : trustedProxies) {
        if (auto address = normal(proxy)) {
            trusted_.insert(std::move(*address));
        }
    }
}

std::optional<std::string> ClientAddress::normal(std::string_view address) {
    boost::system::error_code error;
    auto parsed = boost::asio::ip::make_address(std::string(trimmed(address)), error);
    if (error) {
        return std::nullopt;
    }
    if (parsed.is_v6() && parsed.to_v6().is_v4_mapped()) {
        parsed = boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, parsed.to_v6());
    }
    return parsed.to_string();
}

std::string ClientAddress::of(std::string_view peer, const boost::beast::http::fields& headers) const {
    std::string client = normal(peer).value_or(std::string(peer));
    if (!trusted_.contains(client)) {
        return client;
    }
    // Every X-Forwarded-For line in order, as one list: each proxy adds its peer at the right.
    std::vector<std::string_view> hops;
    for (auto [at, end] = headers.equal_range("X-Forwarded-For"); at != end; ++at) {
        const std::string_view line = at->value();
        // `<=` keeps the empty piece after a trailing comma: "a," gives "a" and "", and the empty
        // one ends the walk below.
        for (std::size_t start = 0; start <= line.size();) {
            const auto comma = std::min(line.find(',', start), line.size());
            hops.push_back(trimmed(line.substr(start, comma - start)));
            start = comma + 1;
        }
    }
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const auto address = normal(*hop);
        if (!address) {
            // Past what a trusted proxy wrote: the last address known is the client.
            return client;
        }
        client = *address;
        if (!trusted_.contains(client)) {
            return client;
        }
    }
    // Every hop was trusted, so this is the leftmost one, or the peer when nothing was forwarded.
    return client;
}
