#include "server/ServerLog.h"

#include <cerrno>
#include <climits>

#include <unistd.h>

ServerLog::ServerLog(Sink sink) : sink_(std::move(sink)) {}

void ServerLog::info(std::string_view text) {
    write("info: ", text);
}

void ServerLog::error(std::string_view text) {
    write("error: ", text);
}

void ServerLog::write(std::string_view level, std::string_view text) {
    std::string line;
    line.reserve(level.size() + text.size() + 1);
    line.append(level).append(text);
    if (sink_) {
        std::lock_guard lock(mutex_);
        sink_(line);
        return;
    }
    line.push_back('\n');
    // One write(2) of a whole line up to PIPE_BUF is not interleaved with another's on a pipe or a
    // file, so the worker threads log side by side rather than queueing for a lock on every
    // request; longer lines (a long path) still take turns.
    std::unique_lock lock(mutex_, std::defer_lock);
    if (line.size() > PIPE_BUF) {
        lock.lock();
    }
    for (std::string_view rest = line; !rest.empty();) {
        const auto written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // nowhere to log to: the answer goes out all the same
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}
