#include "server/PriceCache.h"

#include <future>

PriceCache::PriceCache(Fetch fetch, std::chrono::milliseconds freshFor, const ServerClock& clock)
    : fetch_(std::move(fetch)), freshFor_(freshFor), clock_(clock) {}

PriceCache::~PriceCache() {
    if (round_.joinable()) {
        round_.join();
    }
}

void PriceCache::get(Answer answer) {
    std::unique_lock lock(mutex_);
    if (!fetching_ && hasRound_ && clock_.steadyNow() < keepUntil_) {
        const auto latest = latest_;
        lock.unlock();
        answer(latest);
        return;
    }
    waiters_.push_back(std::move(answer));
    if (fetching_) {
        // Another request is asking upstream already: take its outcome instead of asking again.
        return;
    }
    fetching_ = true;
    // The previous round's thread has handed over its outcome already; only its end is left.
    if (round_.joinable()) {
        round_.join();
    }
    round_ = std::thread([this] { runRound(); });
}

std::optional<PriceQuote> PriceCache::get() {
    std::promise<std::optional<PriceQuote>> outcome;
    auto future = outcome.get_future();
    get([&outcome](const std::optional<PriceQuote>& quote) { outcome.set_value(quote); });
    return future.get();
}

std::size_t PriceCache::waiting() const {
    std::lock_guard lock(mutex_);
    return waiters_.size();
}

void PriceCache::runRound() {
    std::optional<PriceQuote> result;
    try {
        result = fetch_();
    } catch (...) {
        // A round that throws is a failed round; the waiters must still be answered.
        result.reset();
    }
    std::vector<Answer> waiters;
    {
        std::lock_guard lock(mutex_);
        latest_ = result;
        hasRound_ = true;
        keepUntil_ = clock_.steadyNow() + (result ? freshFor_ : failureHold);
        fetching_ = false;
        waiters.swap(waiters_);
    }
    for (const Answer& answer : waiters) {
        answer(result);
    }
}
