// The diagnostic log, with information and error levels; tests read it back.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void info(const std::string& text) { add(LogLevel::Info, text); }
    void error(const std::string& text) { add(LogLevel::Error, text); }
    // The latest entries; the oldest are dropped past `keep`, so a long session cannot grow it.
    const std::vector<LogEntry>& entries() const { return entries_; }
    static constexpr size_t keep = 1000;
    void clear() { entries_.clear(); }
    // Also hands every entry to `sink` (the runner prints them); entries are kept either way.
    std::function<void(const LogEntry&)> sink;

private:
    void add(LogLevel level, const std::string& text) {
        if (entries_.size() >= keep)
            entries_.erase(entries_.begin(), entries_.begin() + keep / 2);
        entries_.push_back({level, text});
        if (sink)
            sink(entries_.back());
    }
    std::vector<LogEntry> entries_;
};
