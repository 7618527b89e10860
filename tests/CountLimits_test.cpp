// The record's 32-bit counts at the limits of their type: a purchase that would pass 2^31-1 is
// refused like one without slots, the slot pool is counted past 2^31 units, and every other count
// change stops at the limit. The sanitizers of the test build abort on any signed overflow.
#include <limits>

#include "SaveTestKit.h"
#include "ShopFixture.h"
#include "game/XpController.h"
#include "game/base/PlayerFields.h"

namespace {

constexpr int32_t most = std::numeric_limits<int32_t>::max();

using CountLimits = ShopFixture;

struct LimitPurchase {
    const char* what;
    int32_t mode;   // 0: 1x, 1: 10x, 2: 100x
    int32_t owned;  // of GPU kind 2 in area 1, before the press
    int32_t owned2;
};

TEST_F(CountLimits, APurchasePastTheLargestCountIsRefusedLikeOneWithoutSlots) {
    const LimitPurchase cases[] = {
        {"one more than the most", 0, most, most},
        {"a 10x batch that would pass it", 1, most - 9, most - 9},
        {"a 100x batch that would pass it by one", 2, most - 99, most - 99},
        {"a 100x batch that reaches it exactly", 2, most - 100, most},
        {"one unit up to it", 0, most - 1, most},
    };
    for (const LimitPurchase& c : cases) {
        SCOPED_TRACE(c.what);
        data() = PlayerData();
        scene().Inventoryorenough->setShown(false);
        proMax().BuyMode = c.mode;
        data().SlotLimit = big("1e12");
        data().Cash = big("1e6");
        data().gpu(1, 2).num = c.owned;
        base().BuySellGPU("BuyGPU2");
        EXPECT_EQ(data().gpu(1, 2).num, c.owned2);
        const bool refused = c.owned == c.owned2;
        EXPECT_EQ(scene().Inventoryorenough->shown(), refused);
        EXPECT_EQ(data().Cash == big("1e6"), refused) << "a refused purchase costs nothing";
    }
    // Energy goes through the same trade.
    data().energy(4, 3).num = most;
    base().BuySellEnergyArea4("BuyEnergy3");
    EXPECT_EQ(data().energy(4, 3).num, most);
}

TEST_F(CountLimits, TheSlotPoolCountsPastTwoToTheThirtyOne) {
    data() = PlayerData();  // one energy source of kind 1 in area 1
    data().Cash = big("1e30");
    data().gpu(1, 1).num = most;
    data().gpu(6, 4).num = most;
    EXPECT_EQ(base().TotalSlot(), big("4294967295"));  // 2 * (2^31 - 1) + 1, not a wrapped total
    data().SlotLimit = big("4e9");
    base().BuySellEnergyArea3("BuyEnergy1");
    EXPECT_EQ(data().energy(3, 1).num, 0) << "the pool is over its limit";
    EXPECT_TRUE(scene().Inventoryorenough->shown());
    data().SlotLimit = big("4294967296");
    base().BuySellEnergyArea3("BuyEnergy1");
    EXPECT_EQ(data().energy(3, 1).num, 1) << "the last free slot";
}

// Counts that grow in play, each at (or just below) the most it can hold when it grows once more.
struct GrowingCount {
    const char* what;
    const char* field;
    int32_t below;  // how far below the most it starts
    void (*grow)(CountLimits&);
};

TEST_F(CountLimits, EveryOtherCountStopsAtTheLimit) {
    const GrowingCount cases[] = {
        {"an unlock of a kind", "unlockgpup3", 0,
         [](CountLimits& t) { t.unlock().UnlockProductGPUID("UnlockGPUP3"); }},
        {"a level gained", "Level", 0,
         [](CountLimits& t) {
             t.data().CurrentXp = t.data().TargetXp * BigAmount(2);
             t.controller<XpController>("XpController").ExperienceController();
         }},
        {"a rebirth", "RebirthNum", 0,
         [](CountLimits& t) { t.call("RebirthSystem.RebirthButton", "Rebirth"); }},
        {"a potion bought in the store", "Mining2xAmount", 0,
         [](CountLimits& t) { t.call("StoreUp.PotionsStore", "2xMiningStore"); }},
        {"a doubling bought in the store", "mining2x", 0,
         [](CountLimits& t) { t.call("StoreUp.Forever2x", "2xMiningU"); }},
        {"three potions of a daily reward", "Energy5xAmount", 1,
         [](CountLimits& t) { t.base().AddPotEnergy5x(3); }},
    };
    for (const GrowingCount& c : cases) {
        SCOPED_TRACE(c.what);
        data() = PlayerData();
        data().Cash = big("1e12");
        data().Diamond = big("1e6");
        int32_t* count = intFieldByName(data(), c.field);
        ASSERT_TRUE(count);
        *count = most - c.below;
        const PlayerData before = data();
        c.grow(*this);
        EXPECT_EQ(*count, most);
        EXPECT_FALSE(savekit::differences(before, data()).empty()) << "the change ran";
    }
}

TEST_F(CountLimits, PotionFactorsAtTheLimitsStillMakeAFrame) {
    data().Mining2xIncome = 2;
    data().Mining3xIncome = most;
    data().Energy5xIncome = 5;
    data().Energy10xIncome = most;
    EXPECT_EQ(BaseSystem::MiningPotionFactor(data()), most);
    EXPECT_EQ(BaseSystem::EnergyPotionFactor(data()), most);
    data().Mining3xIncome = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(BaseSystem::MiningPotionFactor(data()), std::numeric_limits<int32_t>::min() + 2);
    frames(2);
}

}  // namespace
