// The production tick: totals, the pooled energy limit, the multiplier chain, accrual, selling BTC,
// the periodic save and the first-run reset.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "MemoryHost.h"
#include "game/Algorithms.h"
#include "game/SceneManager.h"
#include "game/base/BitcoinUpdater.h"

namespace {

// Compares two amounts to about 12 significant digits (the chain multiplies floats).
void expectNear(const BigAmount& actual, const BigAmount& expected) {
    // A ratio to zero cannot be formed, so an expected zero must be met exactly.
    if (expected.isZero()) {
        EXPECT_TRUE(actual.isZero()) << actual.toParts();
        return;
    }
    // Comparing the ratio with 1 makes the tolerance relative, so the same 1e-6 suits 0.0001 coins
    // and amounts too large for a double.
    const BigAmount ratio = actual / expected;
    EXPECT_NEAR(ratio.toDouble(), 1.0, 1e-6) << actual.toParts() << " vs " << expected.toParts();
}

using ProductionTick = GameFixture;

TEST_F(ProductionTick, NewGameMinesNothingAndUsesOneSlot) {
    frames(1);
    EXPECT_TRUE(data().BTCPerSecond.isZero());
    EXPECT_EQ(base().TotalSlot(), BigAmount(1));
    // The 1500 W that a new game produces is the supply the energy cases below are worked out
    // from.
    EXPECT_EQ(base().TotalEnergy(), BigAmount(1500));
}

TEST_F(ProductionTick, PooledEnergyLimitsEveryGpuByTheSameRatio) {
    struct Case {
        int gpus;
        const char* utili;  // watts of one GPU of kind 1
        const char* expected;
    } cases[] = {
        {1, "400", "0.0001"},    // 400 W of 1500 W: no limit
        {3, "400", "0.0003"},    // 1200 W
        {4, "400", "0.000375"},  // 1600 W: 1500 / 1600 = 0.9375
        {4, "375", "0.0004"},    // exactly 1500 W: no scaling
        {0, "400", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gpus << " GPUs of " << c.utili << " W");
        // One GPU of this kind yields 0.0001 coins per second. Four at 400 W need 1600 W, so the
        // result is 4 * 0.0001 * 0.9375 = 0.000375.
        data().gpu(1, 1).num = c.gpus;
        data().gpu(1, 1).utili = big(c.utili);
        expectNear(base().GPUTotalCoinsPerS(), big(c.expected));
    }
}

TEST_F(ProductionTick, ShortfallInOneAreaSlowsEveryArea) {
    data().gpu(1, 1).num = 1;  // 400 W
    data().gpu(2, 1).num = 1;  // 142000 W, far beyond the 1500 W produced
    const BigAmount ratio = BigAmount(1500) / BigAmount(142400);
    // The ratio is about 0.0105 and applies to the sum of both areas, giving about 0.000647 in
    // place of 0.0614. The small area is slowed although its own 400 W would fit.
    expectNear(base().GPUTotalCoinsPerS(), (big("0.0001") + big("0.0613")) * ratio);
    // Consumption is reported as the full demand, not cut down to what is produced.
    EXPECT_EQ(base().EnergyUtilization(), BigAmount(142400));
}

TEST_F(ProductionTick, EnergyMultipliersRaiseProductionButNotConsumption) {
    data().gpu(1, 1).num = 4;
    // The two energy multipliers multiply each other: 1500 * 2 * 2 = 6000 W. The demand of 1600 W
    // then fits, and all four GPUs run at full rate.
    data().Energy2xIncome = 2;
    data().energy2x = 2;
    EXPECT_EQ(base().TotalEnergy(), BigAmount(6000));
    EXPECT_EQ(base().EnergyUtilization(), BigAmount(1600));
    expectNear(base().GPUTotalCoinsPerS(), big("0.0004"));
}

TEST(PotionFactors, RunningPotionsAddUpWithinTheirFamily) {
    struct Case {
        int m2, m3, m5, m10, huge;
        int expected;
    } cases[] = {
        {0, 0, 0, 0, 0, 1},    {2, 3, 0, 0, 0, 5}, {0, 0, 0, 10, 0, 10}, {0, 0, 0, 0, 30, 30},
        {2, 3, 5, 10, 30, 50}, {3, 0, 0, 0, 0, 1},  // a value that is not its kind's factor is not running
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "potions " << c.m2 << "/" << c.m3 << "/" << c.m5 << "/" << c.m10 << "/" << c.huge);
        PlayerData d;
        // A potion counts only while its field holds exactly its own factor, and the running ones
        // are added: 2 + 3 + 5 + 10 + 30 = 50. With none running the factor is 1, so the rate is
        // left as it is.
        d.Mining2xIncome = c.m2;
        d.Mining3xIncome = c.m3;
        d.Mining5xIncome = c.m5;
        d.Mining10xIncome = c.m10;
        d.Huge30xIncomeMining = c.huge;
        EXPECT_EQ(BaseSystem::MiningPotionFactor(d), c.expected);
        // The same five values go into the energy fields, because both families must follow the
        // same rule.
        d.Energy2xIncome = c.m2;
        d.Energy3xIncome = c.m3;
        d.Energy5xIncome = c.m5;
        d.Energy10xIncome = c.m10;
        d.Huge30xIncomeEnergy = c.huge;
        EXPECT_EQ(BaseSystem::EnergyPotionFactor(d), c.expected);
    }
}

TEST_F(ProductionTick, RateIsTheGpuOutputTimesTheWholeChain) {
    data().gpu(1, 1).num = 1;
    data().gameSpeedIncome = 2;
    data().RebirthIncome = big("1.3");
    data().mining2x = 2;
    data().Mining2xIncome = 2;
    data().Mining3xIncome = 3;
    // This factor is held by another controller and not by the player's record, so it has to be
    // set there.
    controller<Algorithms>("Algorithms").currentAlgoValue = 0.5f;
    frames(1);
    // The potions of 2 and 3 enter as their sum, 5, and all the rest is multiplied: 0.0001 * 2 *
    // 1.3 * 2 * 0.5 * 5 = 0.0013.
    expectNear(data().BTCPerSecond,
               big("0.0001") * BigAmount(2) * big("1.3") * BigAmount(2) * big("0.5") * BigAmount(5));
}

TEST_F(ProductionTick, AccruesTheRateTimesTheFrameTime) {
    data().gpu(1, 1).num = 4;
    // Four GPUs at 375 W use exactly the 1500 W available, so the rate is 0.0004 and a frame of
    // 0.25 s adds 0.0001.
    data().gpu(1, 1).utili = big("375");
    frames(1, 0.25);
    expectNear(data().BTC, big("0.0001"));
    host->setTimeScale(0);  // a stopped game clock mines nothing
    frames(10, 0.25);
    expectNear(data().BTC, big("0.0001"));
}

TEST_F(ProductionTick, SellingPaysThePriceLessAFifth) {
    struct Case {
        const char* btc;
        double price;
        const char* rebirthIncome;
        const char* cashAdded;
    } cases[] = {
        {"2", 1000, "1", "1600"},
        {"0", 1000, "1", "0"},
        {"2", 0, "1", "0"},
        {"1", 100, "1.3", "104"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.btc << " BTC at " << c.price << " with income " << c.rebirthIncome);
        data().BTC = big(c.btc);
        // Both balances are set anew for each case, so what is measured is one sale alone.
        data().Cash = BigAmount(500);
        data().RebirthIncome = big(c.rebirthIncome);
        controller<BitcoinUpdater>("BitcoinUpdater").bitcoinValue = c.price;
        base().OtherButton("SellBitcoin");
        // The sale pays amount * price * 0.8 * rebirth income: 2 * 1000 * 0.8 = 1600, and 1 * 100
        // * 0.8 * 1.3 = 104.
        expectNear(data().Cash - BigAmount(500), big(c.cashAdded));
        // The coins are gone even when the price is 0 and nothing was paid for them.
        EXPECT_TRUE(data().BTC.isZero());
    }
    data().BTC = BigAmount(2);
    // The id must match exactly; other case, an empty id or a trailing space sells nothing.
    for (const char* other : {"sellbitcoin", "", "SellBitcoin "}) {
        SCOPED_TRACE(std::string("id \"") + other + "\"");
        base().OtherButton(other);
        EXPECT_EQ(data().BTC, BigAmount(2));
    }
}

TEST_F(ProductionTick, SavesEveryHalfSecondAndDropsTheRemainder) {
    // Three frames make 0.375 s. The fourth reaches exactly 0.5, as 0.125 has no rounding error,
    // so the limit itself already triggers a save.
    frames(3, 0.125);
    EXPECT_EQ(store.saves, 0);
    frames(1, 0.125);
    EXPECT_EQ(store.saves, 1);
    EXPECT_FLOAT_EQ(base().SaveTimer, 0.0f);
    frames(2, 0.3);  // 0.3, then 0.6: one save, the 0.1 above 0.5 is dropped
    EXPECT_EQ(store.saves, 2);
    frames(1, 0.3);
    EXPECT_EQ(store.saves, 2);
}

TEST_F(ProductionTick, FlagsReachTheFileWithTheSaveAfterTheFirst) {
    // Thirty frames come to about 0.503 s and twenty-nine to about 0.486 s. The extra 1e-4 keeps
    // rounding from pushing the save into the next frame.
    frames(30, 1.0 / 60.0 + 1e-4);
    ASSERT_EQ(store.saves, 1);
    // The live record has the flag although the saved one does not: it was set too late for this
    // save, and the next one carries it.
    EXPECT_FALSE(store.saved->offlineProgressCheck);
    EXPECT_FALSE(store.saved->gameTimeBottomAd);
    EXPECT_TRUE(data().offlineProgressCheck);
    frames(30, 1.0 / 60.0 + 1e-4);
    ASSERT_EQ(store.saves, 2);
    EXPECT_TRUE(store.saved->offlineProgressCheck);
    EXPECT_TRUE(store.saved->gameTimeBottomAd);
}

TEST_F(ProductionTick, SmallOperationsAddToOneFieldEach) {
    base().AddDiamond(5);
    base().AddSlot(300);
    base().AddPotMining2x(1);
    base().AddPotMining3x(2);
    base().AddPotMining5x(3);
    base().AddPotEnergy2x(4);
    base().AddPotEnergy3x(5);
    base().AddPotEnergy5x(6);
    // A new game starts with 100 diamonds and a slot limit of 300, and the calls add to those.
    EXPECT_EQ(data().Diamond, BigAmount(105));
    EXPECT_EQ(data().SlotLimit, BigAmount(600));
    // Giving each count its own decimal place checks three fields at once: 1 + 2 * 10 + 3 * 100 =
    // 321. An amount added to the wrong field would change the number.
    EXPECT_EQ(data().Mining2xAmount + data().Mining3xAmount * 10 + data().Mining5xAmount * 100, 321);
    EXPECT_EQ(data().Energy2xAmount + data().Energy3xAmount * 10 + data().Energy5xAmount * 100, 654);
}

struct StartUp : GameFixture {
    // Keeps the inherited set-up from running, so a test can fill the store before startGame()
    // reads it.
    void SetUp() override {}  // each test starts the game itself
};

// A central controller no screen has wired names each panel and callback it still lacks.
TEST(BaseSystemWiring, NamesWhatTheScreenHasNotHandedItYet) {
    MemoryHost memory;
    MemoryPlayerStore store;
    AppHost& host = memory.host;
    BaseSystem base{host, store};
    const std::vector<std::string> all = {"welcome",     "refusal",         "gamePanel", "tradePanel",
                                          "energyPanel", "algorithmFactor", "batchSize", "bitcoinPrice"};
    std::vector<std::string> expected = all;
    // Each empty shop panel slot adds its own entry, so the same name appears 14 times.
    expected.insert(expected.end(), 14, "shopPanels");
    EXPECT_EQ(base.unwired(), expected);

    // Handed all but one shop panel and the price.
    ElementTree tree;
    // One panel serves for every field, since the check asks only whether something was handed
    // over.
    Panel* panel = &tree.make<Panel>("Test.Panel");
    BaseSystem::Wiring wiring;
    wiring.welcome = wiring.refusal = wiring.gamePanel = wiring.tradePanel = wiring.energyPanel = panel;
    for (auto& family : wiring.shopPanels)
        family.fill(panel);
    wiring.shopPanels[1][6] = nullptr;
    wiring.algorithmFactor = [] { return 1.0f; };
    wiring.batchSize = [] { return 1; };
    base.wire(std::move(wiring));
    // One missing slot gives one entry, and the order is the same as in the full list: the price
    // before the shop panels.
    EXPECT_EQ(base.unwired(), (std::vector<std::string>{"bitcoinPrice", "shopPanels"}));
}

TEST_F(StartUp, LoadsTheSavedRecord) {
    PlayerData saved;
    saved.Cash = BigAmount(12345);
    saved.cryptonotationType = 0;
    store.saved = saved;
    startGame();
    EXPECT_EQ(data().Cash, BigAmount(12345));
    EXPECT_EQ(host->targetFrameRate(), 60);
}

TEST_F(StartUp, FirstRunReplacesEvenASavedGameOnceAndOpensTheConsentPanel) {
    PlayerData saved;
    saved.Cash = BigAmount(12345);
    store.saved = saved;
    startGame(/*firstRunDone=*/false);
    // The saved game is loaded as usual at the start; the reset comes only with the first frame.
    EXPECT_EQ(data().Cash, BigAmount(12345));
    frames(1);
    EXPECT_EQ(data().Cash, BigAmount(500));
    // This preference records that the reset has been done, apart from the player's record that
    // the reset replaces.
    EXPECT_EQ(preferences.getInt("BTCStart2"), 1);
    auto& scene = controller<SceneManager>("SceneManager");
    EXPECT_TRUE(scene.PermissionNew->shown());
    frames(40);
    ASSERT_GE(store.saves, 1);
    EXPECT_EQ(store.saved->Cash, BigAmount(500));  // the next save writes the new record
    // An amount no reset would produce: a second one would put it back to 500.
    data().Cash = BigAmount(7);
    frames(1);
    EXPECT_EQ(data().Cash, BigAmount(7));  // once per installation
}

}  // namespace
