// A raw TCP connection to a loopback port from a chosen loopback address (127.0.0.2 and up are
// other clients as far as the server can tell), for sending bytes exactly as written and seeing
// whether and when the server closes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

class LoopbackSocket {
public:
    LoopbackSocket(int port, const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(port));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        connected_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
                     ::connect(fd_, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    }

    ~LoopbackSocket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool connected() const { return connected_; }

    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    struct Received {
        std::string bytes;
        bool closed = false;  // the server ended the connection (FIN or reset) within the wait
    };

    // Everything that arrives until the server closes or `wait` passes.
    Received readUntilClosed(std::chrono::milliseconds wait) {
        Received received;
        const auto giveUp = std::chrono::steady_clock::now() + wait;
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                giveUp - std::chrono::steady_clock::now());
            pollfd readable{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) {
                return received;
            }
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                received.closed = true;
                return received;
            }
            received.bytes.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Reads one answer whose head ends and whose body is `Content-Length` long.
    std::string readAnswer(std::chrono::milliseconds wait) {
        std::string bytes;
        const auto giveUp = std::chrono::steady_clock::now() + wait;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < giveUp) {
            const auto headEnd = bytes.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const auto at = bytes.find("Content-Length: ");
                const auto length = at == std::string::npos ? 0 : std::stoul(bytes.substr(at + 16));
                if (bytes.size() >= headEnd + 4 + length) {
                    return bytes;
                }
            }
            pollfd readable{fd_, POLLIN, 0};
            if (::poll(&readable, 1, 50) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                return bytes;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Many sockets open at once need more descriptors than the usual soft limit of 1024.
inline void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}
