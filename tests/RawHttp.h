// Sends one request to a loopback port exactly as written, so no client library tidies the path,
// and reads the whole answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

struct RawAnswer {
    int status = 0;  // 0 when nothing readable came back
    std::string head;
    std::string body;
};

// Connects and sends the request; the socket (its answer not read yet), or -1.
inline int rawSend(int port, const std::string& request) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{5, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::send(sock, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// Reads the whole answer on a socket from rawSend, until the server closes, and closes it.
inline RawAnswer rawReceive(int sock) {
    RawAnswer answer;
    if (sock < 0) {
        return answer;
    }
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(sock);
    const auto headEnd = received.find("\r\n\r\n");
    if (received.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) {
        return answer;
    }
    answer.status = std::stoi(received.substr(9, 3));
    answer.head = received.substr(0, headEnd);
    answer.body = received.substr(headEnd + 4);
    return answer;
}

inline RawAnswer rawRequest(int port, const std::string& request) {
    return rawReceive(rawSend(port, request));
}

// A GET with the target as given and a closed connection after the answer.
inline RawAnswer rawGet(int port, const std::string& target) {
    return rawRequest(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}
