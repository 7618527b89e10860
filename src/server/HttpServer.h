// httplib's server with a listen queue fit for many players at once. httplib 0.11 listens with a
// queue of 5, so a burst of new connections would wait a second for the system's SYN retries.
#pragma once

#include <httplib.h>

#include <sys/socket.h>

class HttpServer : public httplib::Server {
public:
    // After a successful bind; listening again on a listening socket only changes its queue length.
    bool widenListenQueue() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};
