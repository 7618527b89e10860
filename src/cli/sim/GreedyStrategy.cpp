/*
 * Plays one simulated second in a fixed order: claim, sell, potions, store offers, rebirth, and
 * shopping last, unless the Cash is being saved for a rebirth. Decisions read the record through a
 * const reference and actions go out through handlers, so later steps see what earlier ones
 * changed. Only the time of the next claim is kept between calls.
 */
#include "cli/sim/GreedyStrategy.h"

#include "cli/sim/BestPurchase.h"
#include "cli/sim/SimGame.h"
#include "game/PotionsSystem.h"
#include "game/StoreOffer.h"
#include "game/base/BaseSystem.h"

namespace {

// The daily reward is asked for once a simulated minute: a claim is ready for a whole day.
constexpr double claimInterval = 60;

}  // namespace

void GreedyStrategy::act(SimGame& game, double seconds) {
    claimDailyReward(game, seconds);
    const PlayerData& d = game.data();
    if (game.price() > 0 && !d.BTC.isZero())
        game.call("BaseSystem.OtherButton", "SellBitcoin");
    usePotions(game);
    buyStoreOffers(game);
    if (d.Cash >= d.Rebirthprice)
        game.call("RebirthSystem.RebirthButton", "Rebirth");
    if (savingForRebirth(game))
        return;
    // Worked out once, so what is bought in the loop does not raise the rate until the next call.
    const double cashPerSecond = game.base().SaleCash(d.BTCPerSecond, game.price()).toDouble();
    for (int i = 0; i < stepsPerAct; ++i) {
        const auto step = nextShopStep(d, cashPerSecond);
        if (!step)
            break;
        takeShopStep(game, *step);
    }
}

void GreedyStrategy::claimDailyReward(SimGame& game, double seconds) {
    if (seconds < nextClaimAt_)
        return;
    nextClaimAt_ = seconds + claimInterval;
    game.call("DailyRewards.ClaimReward");
}

void GreedyStrategy::usePotions(SimGame& game) {
    const PlayerData& d = game.data();
    for (const PotionKind& kind : PotionsSystem::kinds()) {
        if (d.*kind.amount > 0 && d.*kind.timer <= 0)
            game.call("PotionsSystem.PotionsUSE", kind.useId);
    }
}

void GreedyStrategy::buyStoreOffers(SimGame& game) {
    const PlayerData& d = game.data();
    // Each permanent doubling once, in the store's order; then more slots once nine in ten are
    // taken. Potions come from the daily rewards.
    for (const StoreOffer& offer : storeOffers) {
        // A counter of 1 marks a doubling not yet bought; any other value skips the offer.
        if (offer.effect == StoreEffect::Doubling && d.*offer.counter == 1 &&
            d.Diamond >= BigAmount(offer.price))
            game.call(std::string("StoreUp.") + offer.handler, offer.id);
    }
    const BigAmount slotsUsed = game.base().TotalSlot();
    for (const StoreOffer& offer : storeOffers) {
        // Nine tenths without a division: with a limit of 100, 90 used slots give 900 >= 900 and
        // pass.
        if (offer.effect == StoreEffect::Slots && slotsUsed * BigAmount(10) >= d.SlotLimit * BigAmount(9) &&
            d.Diamond >= BigAmount(offer.price)) {
            game.call(std::string("StoreUp.") + offer.handler, offer.id);
            // At most one slot offer a call, because `slotsUsed` was read before the loop.
            break;
        }
    }
}

bool GreedyStrategy::savingForRebirth(const SimGame& game) {
    const PlayerData& d = game.data();
    const BigAmount cashPerSecond = game.base().SaleCash(d.BTCPerSecond, game.price());
    // At 50 Cash a second, saving starts once 30,000 or less is lacking. With no income, any
    // shortfall gives false.
    return d.Rebirthprice - d.Cash <= cashPerSecond * BigAmount(rebirthSavingSeconds);
}
