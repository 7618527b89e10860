// The history's work, in order on a thread of its own, so neither a price round nor the event
// loop waits for the disk. A price to record always goes in; a chart's read is bounded: at most
// `maxWaiting` reads wait at once, at most `maxPerClient` of one client's are waiting or running,
// and a read whose client has gone by its turn is dropped unrun.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class HistoryQueue {
public:
    enum class Admission { queued, full, clientBusy };

    HistoryQueue(std::size_t maxWaiting, std::size_t maxPerClient);
    // Runs the writes still waiting (a fetched price is not lost), drops the reads, and joins.
    ~HistoryQueue();

    HistoryQueue(const HistoryQueue&) = delete;
    HistoryQueue& operator=(const HistoryQueue&) = delete;

    void write(std::function<void()> job);

    // `wanted` is asked when the read's turn comes; false drops it.
    Admission read(const std::string& client, std::function<bool()> wanted, std::function<void()> job);

private:
    struct Job {
        std::function<void()> run;
        std::function<bool()> wanted;  // empty for a write
        std::string client;
    };

    void work();

    const std::size_t maxWaiting_;
    const std::size_t maxPerClient_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    std::size_t waitingReads_ = 0;
    std::map<std::string, std::size_t> perClient_;  // waiting or running
    bool stopping_ = false;
    std::thread thread_;
};
