#include "cli/sim/IdleStrategy.h"

#include "cli/sim/BestPurchase.h"
#include "cli/sim/GreedyStrategy.h"
#include "cli/sim/SimGame.h"

void IdleStrategy::act(SimGame& game, double) {
    if (bought_)
        return;
    bought_ = true;
    // The starting Cash buys what it can; a round is short, the opening Cash being small.
    for (int i = 0; i < GreedyStrategy::stepsPerAct; ++i) {
        const auto step = nextShopStep(game.data(), 0);
        if (!step)
            break;
        takeShopStep(game, *step);
    }
}
