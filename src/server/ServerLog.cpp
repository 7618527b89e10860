/*
 * Joins level and text into one line and passes it to the sink, or to stderr with a newline added.
 */
#include "server/ServerLog.h"

#include <cstdio>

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
    // Worker threads log at once; one lock keeps each line whole.
    std::lock_guard lock(mutex_);
    if (sink_) {
        // Runs under the lock, so a sink must not log through this same object.
        sink_(line);
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}
