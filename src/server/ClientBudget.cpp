/*
 * Buckets refill by arithmetic, not by a timer: each stores its tries at one moment, and
 * `triesNow` adds what the time since then has earned. The public methods hold the mutex around
 * the private helpers, which do not lock. Only `take` changes the table.
 */
#include "server/ClientBudget.h"

#include <algorithm>
#include <cmath>

ClientBudget::ClientBudget(std::size_t burst, std::chrono::milliseconds refill, const ServerClock& clock)
    : burst_(static_cast<double>(burst)), refill_(refill), clock_(clock) {}

double ClientBudget::triesNow(const std::string& client, ServerClock::TimePoint now) {
    const auto found = buckets_.find(client);
    if (found == buckets_.end()) {
        return burst_;
    }
    const std::chrono::duration<double> since = now - found->second.at;
    // With a burst of 5 and a refill of 2 s, 1.5 tries stored 3 s ago make 3 now.
    return std::min(burst_, found->second.tries + since / refill_);
}

bool ClientBudget::take(const std::string& client) {
    std::lock_guard lock(mutex_);
    const auto now = clock_.steadyNow();
    sweep(now);
    const double tries = triesNow(client, now);
    // A refusal leaves the bucket as it was, so repeated attempts do not delay the refill.
    if (tries < 1) {
        return false;
    }
    buckets_[client] = Bucket{tries - 1, now};
    return true;
}

bool ClientBudget::allows(const std::string& client) {
    std::lock_guard lock(mutex_);
    return triesNow(client, clock_.steadyNow()) >= 1;
}

std::chrono::seconds ClientBudget::wait(const std::string& client) {
    std::lock_guard lock(mutex_);
    const double missing = 1 - triesNow(client, clock_.steadyNow());
    if (missing <= 0) {
        return std::chrono::seconds(0);
    }
    // `refill_` counts in fractional seconds: 0.25 of a try missing at 10 s each is 2.5, so 3.
    return std::chrono::seconds(static_cast<long>(std::ceil(missing * refill_.count())));
}

// Once per refill period at most: the clients whose buckets are full again are no different
// from clients never seen.
void ClientBudget::sweep(ServerClock::TimePoint now) {
    if (now - lastSweep_ < refill_) {
        return;
    }
    lastSweep_ = now;
    std::erase_if(buckets_, [&](const auto& entry) {
        const std::chrono::duration<double> since = now - entry.second.at;
        return entry.second.tries + since / refill_ >= burst_;
    });
}
