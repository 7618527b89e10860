#include "server/PriceCache.h"

PriceCache::PriceCache(Fetch fetch, std::chrono::milliseconds freshFor, const ServerClock& clock)
    : fetch_(std::move(fetch)), freshFor_(freshFor), clock_(clock) {}

std::optional<PriceQuote> PriceCache::get() {
    std::unique_lock lock(mutex_);
    if (hasRound_ && clock_.steadyNow() < keepUntil_) {
        return latest_;
    }
    if (!fetching_) {
        return runRound(lock);
    }
    // Another request is asking upstream already: take its outcome instead of asking again.
    const auto round = rounds_;
    ++waiting_;
    roundDone_.wait(lock, [&] { return rounds_ != round; });
    --waiting_;
    return latest_;
}

std::size_t PriceCache::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

std::optional<PriceQuote> PriceCache::runRound(std::unique_lock<std::mutex>& lock) {
    fetching_ = true;
    lock.unlock();
    std::optional<PriceQuote> result;
    try {
        result = fetch_();
    } catch (...) {
        // A round that throws is a failed round; the waiters must still be released.
        result.reset();
    }
    lock.lock();
    latest_ = result;
    hasRound_ = true;
    keepUntil_ = clock_.steadyNow() + (result ? freshFor_ : failureHold);
    fetching_ = false;
    ++rounds_;
    roundDone_.notify_all();
    return result;
}
