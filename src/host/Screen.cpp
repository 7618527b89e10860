#include "host/Screen.h"

#include <algorithm>

Screen::~Screen() {
    // Routines, timers and set-up steps may refer to controllers; drop them first.
    setUp_.clear();
    routines_.clear();
    timers_.clear();
    controllers_.clear();
}

void Screen::runSetUpStep() {
    if (setUpDone())
        return;
    // Dropped once run: what it captured for the set-up is not kept for the screen's life.
    std::function<void()> step = std::move(setUp_[setUpRun_++]);
    step();
}

void Screen::finishSetUp() {
    while (!setUpDone())
        runSetUpStep();
}

Controller* Screen::controller(const std::string& name) const {
    for (const auto& c : controllers_) {
        if (name == c->name())
            return c.get();
    }
    return nullptr;
}

// The first step runs at once, so a routine that finishes there is never stored.
void Screen::startRoutine(std::function<bool()> step) {
    if (!step())
        routines_.push_back(std::move(step));
}

void Screen::resumeRoutines() {
    // Routines started while resuming wait for the next frame. A routine may start one, which can
    // move the list, so each is taken out while it runs; the list is compacted in place, as this
    // runs every frame.
    const size_t count = routines_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        std::function<bool()> step = std::move(routines_[i]);
        if (!step())
            routines_[kept++] = std::move(step);
    }
    routines_.erase(routines_.begin() + static_cast<std::ptrdiff_t>(kept),
                    routines_.begin() + static_cast<std::ptrdiff_t>(count));
}

bool Screen::NamedHandler::accepts(const std::string& id) const {
    switch (takes) {
        case HandlerIds::None:
            return id.empty();
        case HandlerIds::AnyText:
            return true;
        case HandlerIds::Listed:
            return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    return false;
}

void Screen::addHandler(const std::string& name, Handler handler, HandlerIds takes,
                        std::vector<std::string> ids) {
    // Looked up at each call, so handlers registered before `around` was set are covered too.
    Handler call = [this, handler = std::move(handler)](const std::string& id) {
        if (aroundHandlers_)
            aroundHandlers_([&] { handler(id); });
        else
            handler(id);
    };
    handlers_[name] = NamedHandler{std::move(call), takes, std::move(ids)};
}

const Screen::NamedHandler* Screen::namedHandler(const std::string& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

const Screen::Handler* Screen::handler(const std::string& name) const {
    const NamedHandler* named = namedHandler(name);
    return named ? &named->call : nullptr;
}
