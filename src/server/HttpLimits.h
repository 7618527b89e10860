// What one connection may take of the server: its time to send a request's head, its idle time
// between requests, the size of a head and of a body, and how many requests it may send.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

struct HttpLimits {
    std::chrono::milliseconds headerTimeout{10000};  // from the first byte of a request to its blank line
    std::chrono::milliseconds idleTimeout{5000};     // waiting for the first byte of a request
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxRequestsPerConnection = 1000;  // as nginx keeps a connection
    // The largest body a request to `target` may bring; 0 (and no function) for none. A body past
    // it is answered 413 unread; a body where none is taken is left unread and the connection closed
    // after the answer. The body has the head's deadline again.
    std::function<std::size_t(std::string_view target)> bodyLimit;
    std::size_t largestBody = 0;  // the most bodyLimit gives for any target
};
