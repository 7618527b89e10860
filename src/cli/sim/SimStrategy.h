// A way of playing the simulated game: it acts once a simulated second through the game's handlers.
#pragma once

#include <memory>
#include <string>
#include <vector>

class SimGame;

class SimStrategy {
public:
    virtual ~SimStrategy() = default;
    virtual void act(SimGame& game, double seconds) = 0;
};

// "greedy" or "idle"; null for any other name.
std::unique_ptr<SimStrategy> makeSimStrategy(const std::string& name);
const std::vector<std::string>& simStrategyNames();
