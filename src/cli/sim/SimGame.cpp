/*
 * Gives a strategy its view of the running game: reads go straight to the context's record, and
 * actions go by name through the screen's handlers.
 */
#include "cli/sim/SimGame.h"

#include <stdexcept>

#include "cli/RunnerContext.h"
#include "game/MapSystem.h"
#include "game/base/BaseSystem.h"

const PlayerData& SimGame::data() const {
    return context_.base().Data;
}

const BaseSystem& SimGame::base() const {
    return context_.base();
}

double SimGame::price() const {
    return context_.base().bitcoinPrice();
}

void SimGame::call(const std::string& handler, const std::string& id) {
    // Each name is looked up on the screen once and its pointer reused, so the handlers must stay
    // where they are while this object lives.
    auto found = handlers_.find(handler);
    if (found == handlers_.end()) {
        const Screen::Handler* h = context_.screen().handler(handler);
        if (!h)
            throw std::logic_error("the game has no handler " + handler);
        found = handlers_.emplace(handler, h).first;
    }
    if (watcher_)
        watcher_(handler, id, false);
    (*found->second)(id);
    if (watcher_)
        watcher_(handler, id, true);
}

bool SimGame::areaOpen(const PlayerData& data, int area) {
    // Areas count from 1 but the table from 0, so `area` must be at least 1.
    return data.RebirthNum >= MapSystem::rebirthsNeeded[area - 1];
}
