// What a simulator strategy sees of the running game: the record to read and the game's own
// handlers to act through. A strategy never writes the record.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/Screen.h"

struct RunnerContext;
class BaseSystem;
class PlayerData;

class SimGame {
public:
    explicit SimGame(RunnerContext& context) : context_(context) {}

    const PlayerData& data() const;
    const BaseSystem& base() const;
    // The Cash one BTC sells for now; 0 before the first price answer.
    double price() const;
    // Calls the handler "Controller.Handler" with `id`, as a button does; a missing one is a fault
    // of the strategy and throws.
    void call(const std::string& handler, const std::string& id = "");

    static bool areaOpen(const PlayerData& data, int area);

    // Sees every call a strategy makes, just before it runs (`done` false) and just after (true):
    // the tests audit each one against the rules.
    using CallWatcher = std::function<void(const std::string& handler, const std::string& id, bool done)>;
    void watchCalls(CallWatcher watcher) { watcher_ = std::move(watcher); }

private:
    RunnerContext& context_;
    std::map<std::string, const Screen::Handler*> handlers_;
    CallWatcher watcher_;
};
