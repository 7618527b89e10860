// Which client a request speaks for: the peer, or behind a trusted front the address it forwards,
// read from the right past the trusted hops; an untrusted peer's X-Forwarded-For changes nothing.
#include "server/ClientAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ClientAddress, IsThePeerOrWhatATrustedProxyForwards) {
    const ClientAddress clients({"127.0.0.1", "10.0.0.5", "::1"});
    struct Case {
        std::string name;
        std::string peer;
        std::vector<std::string> forwardedFor;  // one header line each
        std::string client;
    };
    for (const Case& c : std::vector<Case>{
             {"a player straight in", "203.0.113.7", {}, "203.0.113.7"},
             {"a player straight in, claiming another address",
              "203.0.113.7",
              {"198.51.100.1"},
              "203.0.113.7"},
             {"through the front", "127.0.0.1", {"198.51.100.1"}, "198.51.100.1"},
             {"through the front over IPv6", "::1", {"2001:db8::1"}, "2001:db8::1"},
             {"a mapped peer is the same front", "::ffff:127.0.0.1", {"198.51.100.1"}, "198.51.100.1"},
             {"the front without the header is the client", "127.0.0.1", {}, "127.0.0.1"},
             {"what the player wrote left of the front's hop is not believed",
              "127.0.0.1",
              {"6.6.6.6, 198.51.100.1"},
              "198.51.100.1"},
             {"past two trusted hops", "127.0.0.1", {"198.51.100.1, 10.0.0.5"}, "198.51.100.1"},
             {"over two header lines", "127.0.0.1", {"198.51.100.1", "10.0.0.5"}, "198.51.100.1"},
             {"blanks and a mapped hop", "127.0.0.1", {" ::ffff:198.51.100.1 "}, "198.51.100.1"},
             {"garbage at the right is no address: the front is the client",
              "127.0.0.1",
              {"not-an-address"},
              "127.0.0.1"},
             {"garbage past a good hop stops there", "127.0.0.1", {"junk, 10.0.0.5"}, "10.0.0.5"},
             {"an empty header", "127.0.0.1", {""}, "127.0.0.1"},
         }) {
        boost::beast::http::fields headers;
        for (const std::string& line : c.forwardedFor) {
            // insert adds a further line under the same name, where set would replace the earlier
            // one, so the case with two header lines really sends two.
            headers.insert("X-Forwarded-For", line);
        }
        EXPECT_EQ(clients.of(c.peer, headers), c.client) << c.name;
    }
}

TEST(ClientAddress, WithoutTrustedProxiesEveryPeerIsItsOwnClient) {
    boost::beast::http::fields headers;
    headers.insert("X-Forwarded-For", "198.51.100.1");
    // A default-made object trusts no proxy, not even loopback, so the header is ignored.
    EXPECT_EQ(ClientAddress().of("127.0.0.1", headers), "127.0.0.1");
}

// Comparing addresses as text needs one form: a mapped IPv4 address loses its prefix, and IPv6
// becomes lower case with its zeros shortened. Incomplete addresses, host names and empty text
// give no value.
TEST(ClientAddress, WritesEachAddressOneWay) {
    EXPECT_EQ(ClientAddress::normal("::ffff:10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(ClientAddress::normal("2001:DB8:0:0::1"), "2001:db8::1");
    EXPECT_EQ(ClientAddress::normal("10.1.2.3"), "10.1.2.3");
    EXPECT_FALSE(ClientAddress::normal("10.1.2"));
    EXPECT_FALSE(ClientAddress::normal("localhost"));
    EXPECT_FALSE(ClientAddress::normal(""));
}

}  // namespace
