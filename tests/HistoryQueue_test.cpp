// The history's line of work: in order on one thread, reads bounded in total and per client,
// a read whose client has gone dropped unrun, and every write done before it ends.
#include "server/HistoryQueue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Admission = HistoryQueue::Admission;

// Holds the queue's thread in a job until the test lets it go.
class Gate {
public:
    void hold() {
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
    }
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false, open_ = false;
};

TEST(HistoryQueue, BoundsTheReadsOfEachClientAndOfAll) {
    Gate gate;
    std::vector<std::string> ran;  // only the queue's thread writes it, and only after the gate
    const auto wanted = [] { return true; };
    const auto job = [&ran](std::string name) { return [&ran, name] { ran.push_back(name); }; };
    {
        HistoryQueue queue(3, 2);
        ASSERT_EQ(queue.read("a", wanted, [&] { gate.hold(); }), Admission::queued);
        gate.waitUntilHeld();
        EXPECT_EQ(queue.read("a", wanted, job("a1")), Admission::queued) << "one running, one waiting";
        EXPECT_EQ(queue.read("a", wanted, job("a2")), Admission::clientBusy);
        EXPECT_EQ(queue.read("b", wanted, job("b1")), Admission::queued);
        EXPECT_EQ(queue.read("c", wanted, job("c1")), Admission::queued);
        EXPECT_EQ(queue.read("d", wanted, job("d1")), Admission::full) << "three wait: the line is full";
        queue.write(job("w1"));  // a price to keep always goes in
        gate.open();
        std::promise<void> done;
        queue.write([&] { done.set_value(); });
        done.get_future().wait();
        EXPECT_EQ(queue.read("a", wanted, job("a3")), Admission::queued) << "each place comes back";
        std::promise<void> after;
        queue.write([&] { after.set_value(); });
        after.get_future().wait();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"a1", "b1", "c1", "w1", "a3"}));
}

TEST(HistoryQueue, DropsAReadWhoseClientHasGone) {
    Gate gate;
    std::vector<std::string> ran;
    std::atomic<bool> gone{false};
    HistoryQueue queue(8, 8);
    queue.write([&] { gate.hold(); });
    gate.waitUntilHeld();
    queue.read(
        "a", [&] { return !gone.load(); }, [&] { ran.push_back("a"); });
    queue.read(
        "b", [] { return true; }, [&] { ran.push_back("b"); });
    gone = true;
    gate.open();
    std::promise<void> done;
    queue.write([&] { done.set_value(); });
    done.get_future().wait();
    EXPECT_EQ(ran, (std::vector<std::string>{"b"}));
    EXPECT_EQ(queue.read(
                  "a", [] { return true; }, [] {}),
              Admission::queued)
        << "its place came back";
}

// A price fetched just before the server stops is still kept.
TEST(HistoryQueue, EndsOnlyOnceEveryWriteIsDone) {
    Gate gate;
    std::atomic<int> kept{0};
    auto queue = std::make_unique<HistoryQueue>(8, 8);
    queue->write([&] { gate.hold(); });
    gate.waitUntilHeld();
    queue->write([&] { ++kept; });
    queue->write([&] { ++kept; });
    std::thread ending([&] { queue.reset(); });
    gate.open();
    ending.join();
    EXPECT_EQ(kept, 2);
}

}  // namespace
