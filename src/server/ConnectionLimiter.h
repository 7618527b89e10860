// Counts the open connections, in total and per client address, and admits a new one only while
// both stay under their caps, so one client (or a crowd) cannot take every connection.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

class ConnectionLimiter {
public:
    // An admitted connection; gives its place back when destroyed.
    class Ticket {
    public:
        Ticket() = default;
        Ticket(ConnectionLimiter* limiter, std::string address);
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket();

        explicit operator bool() const { return limiter_ != nullptr; }

    private:
        void release();

        ConnectionLimiter* limiter_ = nullptr;
        std::string address_;
    };

    ConnectionLimiter(std::size_t maxTotal, std::size_t maxPerAddress);

    // An empty ticket when either cap is reached.
    Ticket admit(const std::string& address);

    std::size_t open() const;

private:
    void release(const std::string& address);

    const std::size_t maxTotal_;
    const std::size_t maxPerAddress_;
    mutable std::mutex mutex_;
    std::size_t total_ = 0;
    std::map<std::string, std::size_t> perAddress_;
};
