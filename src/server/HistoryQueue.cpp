#include "server/HistoryQueue.h"

HistoryQueue::HistoryQueue(std::size_t maxWaiting, std::size_t maxPerClient)
    : maxWaiting_(maxWaiting), maxPerClient_(maxPerClient), thread_([this] { work(); }) {}

HistoryQueue::~HistoryQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_one();
    thread_.join();
}

void HistoryQueue::write(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(job), {}, {}});
    }
    ready_.notify_one();
}

HistoryQueue::Admission HistoryQueue::read(const std::string& client, std::function<bool()> wanted,
                                           std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (waitingReads_ >= maxWaiting_) {
            return Admission::full;
        }
        std::size_t& ofClient = perClient_[client];
        if (ofClient >= maxPerClient_) {
            return Admission::clientBusy;
        }
        ++ofClient;
        ++waitingReads_;
        jobs_.push_back({std::move(job), std::move(wanted), client});
    }
    ready_.notify_one();
    return Admission::queued;
}

void HistoryQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        const bool isRead = static_cast<bool>(job.wanted);
        if (isRead) {
            --waitingReads_;
        }
        const bool stopping = stopping_;
        const std::string client = std::move(job.client);
        lock.unlock();
        // A read at shutdown is dropped like one whose client has gone: no one waits for its answer.
        const bool run = !isRead || (!stopping && job.wanted());
        if (run) {
            try {
                job.run();
            } catch (...) {
                // The jobs log their own failures; one must not end the history's thread.
            }
        }
        job = {};  // what the job holds (a connection) goes before the next one runs
        lock.lock();
        if (isRead) {
            if (const auto found = perClient_.find(client);
                found != perClient_.end() && --found->second == 0) {
                perClient_.erase(found);
            }
        }
    }
}
