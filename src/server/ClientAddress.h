// Which client a request speaks for. Behind a front every connection comes from the front's
// address, so when (and only when) the connection's peer is a trusted proxy, the client is the
// address the proxies forward in X-Forwarded-For: read from the right, past the trusted hops, the
// first one not trusted. Anyone else's X-Forwarded-For is ignored, so a client cannot pick its name.
#pragma once

#include <boost/beast/http/fields.hpp>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class ClientAddress {
public:
    // Each entry an IPv4 or IPv6 address (checked by `normal`).
    explicit ClientAddress(const std::vector<std::string>& trustedProxies = {});

    // The client of a request that came over a connection from `peer`.
    std::string of(std::string_view peer, const boost::beast::http::fields& headers) const;

    // An address in one spelling ("::ffff:10.0.0.1" is "10.0.0.1"), or nothing when it is none.
    static std::optional<std::string> normal(std::string_view address);

private:
    std::set<std::string> trusted_;
};
