// The server's log lines as they come, from any of its threads. The line for a request is written
// just after its answer, so a test waits for the lines it expects.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class CapturedLog {
public:
    void add(std::string_view line) {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
        added_.notify_all();
    }

    // The lines that start with `start`, once `expected` of them have come (or after 5 s).
    std::vector<std::string> linesStartingWith(std::string_view start, std::size_t expected) {
        std::unique_lock lock(mutex_);
        std::vector<std::string> found;
        added_.wait_for(lock, std::chrono::seconds(5), [&] {
            found.clear();
            std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(found),
                         [&](const std::string& line) { return line.starts_with(start); });
            return found.size() >= expected;
        });
        return found;
    }

    // Every line so far, each ended by a line end.
    std::string text() {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& line : lines_) {
            all += line + "\n";
        }
        return all;
    }

private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::string> lines_;
};
