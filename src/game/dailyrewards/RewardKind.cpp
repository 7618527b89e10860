/*
 * Ties each reward type to the BaseSystem method that grants it, its RewardPref member and its
 * texts. DailyRewards::ClaimReward looks up the row and calls the method through its pointer, so
 * granting needs no switch over types.
 */
#include "game/dailyrewards/RewardKind.h"

#include "game/base/BaseSystem.h"

namespace {

using B = BaseSystem;
using P = RewardPref;
using T = RewardType;

}  // namespace

// clang-format off
const std::array<RewardKind, rewardTypeCount> rewardKinds = {{
    {T::Diamond,     &B::AddDiamond,     &P::rewardDiamond, "rewardDiamond", "Diamonds"},
    {T::Slot,        &B::AddSlot,        &P::rewardSlot,    "rewardSlot",    "Slots"},
    {T::PotMining2x, &B::AddPotMining2x, &P::PotMining2x,   "PotMining2x",   "2x mining potion"},
    {T::PotMining3x, &B::AddPotMining3x, &P::PotMining3x,   "PotMining3x",   "3x mining potion"},
    {T::PotMining5x, &B::AddPotMining5x, &P::PotMining5x,   "PotMining5x",   "5x mining potion"},
    {T::PotEnergy2x, &B::AddPotEnergy2x, &P::PotEnergy2x,   "PotEnergy2x",   "2x energy potion"},
    {T::PotEnergy3x, &B::AddPotEnergy3x, &P::PotEnergy3x,   "PotEnergy3x",   "3x energy potion"},
    {T::PotEnergy5x, &B::AddPotEnergy5x, &P::PotEnergy5x,   "PotEnergy5x",   "5x energy potion"},
}};
// clang-format on

const RewardKind* rewardKind(RewardType type) {
    // Matches on the row's type, not its position, so the table's order is free. The pointer leads
    // into the constant table and stays valid; a type without a row gives null, which callers must
    // check.
    for (const RewardKind& kind : rewardKinds) {
        if (kind.type == type)
            return &kind;
    }
    return nullptr;
}
