/*
 * Creates a strategy from its name.
 */
#include "cli/sim/SimStrategy.h"

#include "cli/sim/GreedyStrategy.h"
#include "cli/sim/IdleStrategy.h"

std::unique_ptr<SimStrategy> makeSimStrategy(const std::string& name) {
    if (name == "greedy")
        return std::make_unique<GreedyStrategy>();
    if (name == "idle")
        return std::make_unique<IdleStrategy>();
    return nullptr;
}

const std::vector<std::string>& simStrategyNames() {
    // Kept by hand: a name added to makeSimStrategy() must be added here too.
    static const std::vector<std::string> names = {"greedy", "idle"};
    return names;
}
