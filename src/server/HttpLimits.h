// What one connection may take of the server: its time to send a request's head, its idle time
// between requests, the size of a head, and how many requests it may send.
#pragma once

#include <chrono>
#include <cstddef>

struct HttpLimits {
    std::chrono::milliseconds headerTimeout{10000};  // from the first byte of a request to its blank line
    std::chrono::milliseconds idleTimeout{5000};     // waiting for the first byte of a request
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxRequestsPerConnection = 1000;  // as nginx keeps a connection
};
