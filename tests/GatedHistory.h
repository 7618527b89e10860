// A price history for the server's tests whose reads wait until the test opens its gate, noting
// the start of each range read: a history as slow as the test wants.
#pragma once

#include "server/PriceHistory.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// Each read waits until the test opens the gate; the start of each range read is noted.
class GatedHistory final : public PriceHistory {
public:
    bool record(const PriceQuote&) override { return true; }
    std::optional<PriceQuote> newest() override { return std::nullopt; }

    std::optional<std::vector<PricePoint>> averages(std::int64_t startMs, std::int64_t,
                                                    std::int64_t) override {
        std::unique_lock lock(mutex_);
        read_.push_back(startMs);
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return std::vector<PricePoint>{{startMs, 1}};
    }

    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    // The ranges read so far, once at least `count` are (or after 10 s).
    std::vector<std::int64_t> read(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return read_.size() >= count; });
        return read_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::int64_t> read_;
    bool open_ = false;
};
