// The server's diagnostic log: one line per event, "info: ..." or "error: ...", to one sink.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class ServerLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Without a sink, lines go to stderr.
    explicit ServerLog(Sink sink = {});

    void info(std::string_view text);
    void error(std::string_view text);

private:
    void write(std::string_view level, std::string_view text);

    Sink sink_;
    std::mutex mutex_;
};
