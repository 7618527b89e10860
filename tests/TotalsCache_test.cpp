// The totals BaseSystem keeps between calls: after every way the record's hardware, its energy
// potions or its energy doubling can change, they are what the economics compute from the record
// afresh, bit for bit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameFixture.h"
#include "game/base/Economics.h"
#include "game/base/KeptCause.h"
#include "game/base/PlayerFields.h"

namespace {

const std::string mainFile = "saves/CryptoPlayerdata.txt";

// A game short of energy, so the ratio slows the GPUs, with the Cash and Diamonds every press needs.
PlayerData shortOfEnergy() {
    PlayerData d;
    d.gpu(1, 1).num = 40;
    d.gpu(1, 3).num = 7;
    d.gpu(2, 2).num = 5;
    d.energy(1, 1).num = 3;
    d.Cash = BigAmount::fromParts(1, 9);
    d.Diamond = BigAmount(100000);
    d.SlotLimit = BigAmount(10000);
    d.Energy2xAmount = 1;
    return d;
}

// Another game's save text and record: more energy than the GPUs need.
PlayerData otherGame() {
    PlayerData d;
    d.gpu(3, 4).num = 2;
    d.energy(3, 2).num = 50;
    d.energy2x = 2;
    return d;
}

struct TotalsPaths : GameFixture {
    TotalsPaths() : GameFixture(GameStore::Files) {}
    void SetUp() override {
        put(mainFile, shortOfEnergy());
        startGame();
        frames(1);
    }
    struct Seen {
        BigAmount production, consumption, coins, area2;
    };
    Seen seen() {
        return {base().TotalEnergy(), base().EnergyUtilization(), base().GPUTotalCoinsPerS(),
                base().AreaCoinsPerS(2)};
    }
    // The kept totals against the record's own, bit for bit.
    void expectCurrent(const std::string& path) {
        const Seen now = seen();
        const PlayerData& d = data();
        EXPECT_TRUE(sameBits(now.production, Economics::TotalEnergy(d))) << path;
        EXPECT_TRUE(sameBits(now.consumption, Economics::EnergyUtilization(d))) << path;
        EXPECT_TRUE(sameBits(now.coins, Economics::GPUTotalCoinsPerS(d))) << path;
        EXPECT_TRUE(sameBits(now.area2, Economics::AreaCoinsPerS(d, 2))) << path;
    }
    void setByName(const std::string& name, const FieldValue& value) {
        const FieldInfo* field = findPlayerField(name);
        ASSERT_TRUE(field) << name;
        ASSERT_TRUE(setField(data(), *field, value));
    }
};

TEST_F(TotalsPaths, EveryChangeOfWhatTheyAreMadeOfComputesThemAgain) {
    using Step = std::function<void(TotalsPaths&)>;
    const Step nothing = [](TotalsPaths&) {};
    const Step potionStarted = [](TotalsPaths& t) {
        t.call("PotionsSystem.PotionsUSE", "2xEnergyUSE");
        t.frames(1);  // the potion's income is set by its step
        ASSERT_EQ(t.data().Energy2xIncome, 2);
    };
    const struct {
        const char* path;
        Step prepare;  // before the totals are taken
        Step change;
    } paths[] = {
        {"a GPU bought", nothing, [](TotalsPaths& t) { t.call("BaseSystem.BuySellGPU", "BuyGPU1"); }},
        {"a GPU sold", nothing, [](TotalsPaths& t) { t.call("BaseSystem.BuySellGPUArea2", "SellGPU2"); }},
        {"an energy source bought", nothing,
         [](TotalsPaths& t) { t.call("BaseSystem.BuySellEnergy", "BuyEnergy1"); }},
        {"an energy potion started", nothing, potionStarted},
        {"an energy potion run out", potionStarted,
         [](TotalsPaths& t) {
             t.data().Energy2xTimer = 0.001f;
             t.frames(2);
             ASSERT_EQ(t.data().Energy2xIncome, 0);
         }},
        {"energy doubled for good", nothing,
         [](TotalsPaths& t) { t.call("StoreUp.Forever2x", "2xEnergyU"); }},
        {"a rebirth", nothing,
         [](TotalsPaths& t) {
             t.data().Cash = t.data().Rebirthprice;
             t.call("RebirthSystem.RebirthButton", "Rebirth");
         }},
        {"an import", nothing,
         [](TotalsPaths& t) {
             t.element<InputField>("SaveSystem.importValue").setText(t.codec.encode(otherGame()));
             t.call("SaveSystem.ImportPlayer2", "0");
             t.call("SaveSystem.ConfirmImport");
         }},
        {"a kept game restored", nothing,
         [](TotalsPaths& t) {
             const std::string kept = mainFile + ".replaced-20260301T110000Z";
             t.put(kept, otherGame());
             ASSERT_EQ(t.saves().RestoreKeptGame(kept), SaveSystem::RestoreResult::Restored);
         }},
        {"another device's game synced", nothing,
         [](TotalsPaths& t) {
             ASSERT_TRUE(
                 t.saves().ReplaceLiveGame(t.codec.encode(otherGame()), otherGame(), KeptCause::Sync));
         }},
        {"the runner's set of a count", nothing,
         [](TotalsPaths& t) { t.setByName("GPU2NumA2", int32_t{9}); }},
        {"the runner's set of a unit's output", nothing,
         [](TotalsPaths& t) { t.setByName("GPU3Power", BigAmount(0.5)); }},
        {"the runner's set of a unit's watts", nothing,
         [](TotalsPaths& t) { t.setByName("GPU1Utili", BigAmount(7)); }},
        {"the runner's set of a unit's production", nothing,
         [](TotalsPaths& t) { t.setByName("Energy1Prod", BigAmount(90)); }},
        {"the runner's set of an income", nothing,
         [](TotalsPaths& t) { t.setByName("Energy3xIncome", int32_t{3}); }},
        {"the runner's set of energy2x", nothing,
         [](TotalsPaths& t) { t.setByName("energy2x", int32_t{3}); }},
    };
    for (const auto& p : paths) {
        SetUp();
        p.prepare(*this);
        expectCurrent(std::string(p.path) + ", before");
        const Seen before = seen();
        p.change(*this);
        // Each path moves at least one total, or it could not show a total kept too long.
        const Seen after = {Economics::TotalEnergy(data()), Economics::EnergyUtilization(data()),
                            Economics::GPUTotalCoinsPerS(data()), Economics::AreaCoinsPerS(data(), 2)};
        EXPECT_FALSE(sameBits(before.production, after.production) &&
                     sameBits(before.consumption, after.consumption) && sameBits(before.coins, after.coins) &&
                     sameBits(before.area2, after.area2))
            << p.path << " changed no total";
        expectCurrent(p.path);
        frames(1);
        expectCurrent(std::string(p.path) + ", a frame later");
    }
}

TEST_F(TotalsPaths, AFrameThatChangesNothingOfThemKeepsThem) {
    const int computed = base().totalsCache().computations();
    frames(30);  // BTC, Cash and the timers move; no hardware does
    EXPECT_EQ(base().totalsCache().computations(), computed);
    expectCurrent("30 frames");
}

}  // namespace
