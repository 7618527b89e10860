// How often each client may do one thing: a bucket of `burst` tries per client that refills one
// try every `refill`. A client whose bucket is full again is forgotten, so the table holds only
// the clients active lately.
#pragma once

#include "server/ServerClock.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

class ClientBudget {
public:
    // `clock` must outlive the budget.
    ClientBudget(std::size_t burst, std::chrono::milliseconds refill, const ServerClock& clock);

    // Takes one try of the client's; false (nothing taken) when it has none left.
    bool take(const std::string& client);
    // Whether the client has a try left, taking none.
    bool allows(const std::string& client);
    // How long until the client has a try again (zero when it has one), rounded up to seconds.
    std::chrono::seconds wait(const std::string& client);

private:
    struct Bucket {
        double tries;
        ServerClock::TimePoint at;
    };
    double triesNow(const std::string& client, ServerClock::TimePoint now);
    void sweep(ServerClock::TimePoint now);

    double burst_;
    std::chrono::duration<double> refill_;
    const ServerClock& clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    ServerClock::TimePoint lastSweep_{};
};
