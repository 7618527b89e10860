// The greedy player: sells every BTC, claims the daily reward, drinks every potion it has, buys
// the store's doublings and slots, rebirths as soon as it can and spends the rest on the purchase
// that adds the most BTC per second per Cash, keeping energy above demand.
#pragma once

#include "cli/sim/SimStrategy.h"

class PlayerData;

class GreedyStrategy : public SimStrategy {
public:
    void act(SimGame& game, double seconds) override;

    // Steps of shopping a single second may take, so that a rich second cannot stall the run.
    static constexpr int stepsPerAct = 400;
    // Once the rebirth is this many seconds of income away, the Cash is saved for it.
    static constexpr double rebirthSavingSeconds = 600;

private:
    void claimDailyReward(SimGame& game, double seconds);
    static void usePotions(SimGame& game);
    static void buyStoreOffers(SimGame& game);
    static bool savingForRebirth(const SimGame& game);

    double nextClaimAt_ = 0;
};
