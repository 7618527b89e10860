#include "host/Screen.h"

Screen::~Screen() {
    // Routines and timers may refer to controllers; drop them first.
    routines_.clear();
    timers_.clear();
    controllers_.clear();
}

Controller* Screen::controller(const std::string& name) const {
    for (const auto& c : controllers_) {
        if (name == c->name()) return c.get();
    }
    return nullptr;
}

void Screen::startRoutine(std::function<bool()> step) {
    if (!step()) routines_.push_back(std::move(step));
}

void Screen::resumeRoutines() {
    // Routines started while resuming wait for the next frame.
    const size_t count = routines_.size();
    std::vector<bool> done(count, false);
    for (size_t i = 0; i < count; ++i) {
        std::function<bool()> step = routines_[i];
        done[i] = step();
    }
    std::vector<std::function<bool()>> kept;
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (i >= count || !done[i]) kept.push_back(std::move(routines_[i]));
    }
    routines_.swap(kept);
}

const Screen::Handler* Screen::handler(const std::string& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}
