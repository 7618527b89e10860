// What a press changes reaches the main save file in the frame after it: once however many presses,
// with the periodic save when that one writes the main file, by itself when the periodic save's
// turn is the backup's; an advert's reward like a press. (A daily claim saves inside its press:
// DailyRewards_test.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "game/base/SaveSystem.h"
#include "host/Screen.h"
#include "host/testing/ScriptedAdService.h"

namespace {

TEST(ScreenHandlers, EveryCallRunsInsideTheHookWhenEverItsHandlerWasRegistered) {
    Screen screen("test");
    std::vector<std::string> calls;
    screen.addHandler("A.Early", [&](const std::string& id) { calls.push_back("early " + id); });
    screen.setAroundHandlers([&](const std::function<void()>& run) {
        calls.push_back("(");
        run();
        calls.push_back(")");
    });
    screen.addHandler("A.Late", [&](const std::string&) { calls.push_back("late"); });
    (*screen.handler("A.Early"))("x");
    (*screen.handler("A.Late"))("");
    EXPECT_EQ(calls, (std::vector<std::string>{"(", "early x", ")", "(", "late", ")"}));
}

struct PressSaves : GameFixture {
    // Just after a periodic save: the next one is half a second away.
    void betweenPeriodicSaves() {
        frames(1);
        base().SaveTimer = 0;
    }
};

TEST_F(PressSaves, APressThatChangesTheGameIsSavedInItsFrameAndOnlyThen) {
    const struct {
        const char* handler;
        const char* id;
        std::function<void(PlayerData&)> before;      // what makes the press do something
        std::function<bool(const PlayerData&)> kept;  // null: the press changes nothing
    } cases[] = {
        {"BaseSystem.BuySellGPU", "BuyGPU1", [](PlayerData& d) { d.Cash = BigAmount(1000); },
         [](const PlayerData& d) { return d.gpu(1, 1).num == 1 && d.Cash == BigAmount(875); }},
        {"BaseSystem.OtherButton", "SellBitcoin", [](PlayerData& d) { d.BTC = BigAmount(2); },
         [](const PlayerData& d) { return d.BTC.isZero(); }},
        {"PotionsSystem.PotionsUSE", "2xMiningUSE", [](PlayerData& d) { d.Mining2xAmount = 1; },
         [](const PlayerData& d) { return d.Mining2xAmount == 0 && d.Mining2xTimer > 0; }},
        {"StoreUp.Forever2x", "2xMiningU", [](PlayerData& d) { d.Diamond = BigAmount(1000); },
         [](const PlayerData& d) { return d.mining2x == 2; }},
        {"SceneManager.GameAndClose", "StoreOpen", [](PlayerData&) {}, nullptr},
        {"ProductionMaxBuy.ChangeBuyMode", "", [](PlayerData&) {}, nullptr},
        {"BaseSystem.OtherButton", "SellBitcoin", [](PlayerData& d) { d.BTC = BigAmount(); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + c.id);
        store = MemoryPlayerStore();  // a new game each time
        restart();
        betweenPeriodicSaves();
        c.before(data());
        const int saved = store.mainSaves;
        call(c.handler, c.id);
        EXPECT_EQ(store.mainSaves, saved) << "written in the frame, not by the press";
        frames(1);
        EXPECT_EQ(store.mainSaves, saved + (c.kept ? 1 : 0));
        if (c.kept) {
            ASSERT_TRUE(store.saved);
            EXPECT_TRUE(c.kept(*store.saved));
        }
        frames(1);
        EXPECT_EQ(store.mainSaves, saved + (c.kept ? 1 : 0)) << "once, not every frame after";
        EXPECT_EQ(store.saves, 0) << "no periodic save came between";
    }
}

TEST_F(PressSaves, ManyPressesBeforeAFrameAreOneWrite) {
    betweenPeriodicSaves();
    data().Cash = BigAmount(1000);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(element<Button>("ProductionMaxBuy.GPU1Button").press());
    frames(1);
    EXPECT_EQ(store.mainSaves, 1);
    ASSERT_TRUE(store.saved);
    EXPECT_EQ(store.saved->gpu(1, 1).num, 5);
}

TEST_F(PressSaves, APeriodicSaveOfTheMainFileCarriesThePressWithItsOwnWrite) {
    frames(1);
    base().SaveTimer = 0.49f;  // due in the next frame
    data().Cash = BigAmount(1000);
    call("BaseSystem.BuySellGPU", "BuyGPU1");
    frames(1);
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(store.mainSaves, 0);
    EXPECT_EQ(store.saved->gpu(1, 1).num, 1);
}

TEST_F(PressSaves, TheShopButtonsFollowAPurchaseInItsFrame) {
    betweenPeriodicSaves();
    data().Cash = BigAmount(125);  // one GPU 1, and nothing left
    frames(40);                    // a periodic save, loaded back
    ASSERT_TRUE(element<Button>("ProductionMaxBuy.GPU1Button").enabled());
    ASSERT_TRUE(element<Button>("ProductionMaxBuy.GPU1Button").press());
    frames(1);
    EXPECT_FALSE(element<Button>("ProductionMaxBuy.GPU1Button").enabled());
    EXPECT_TRUE(element<Button>("ProductionMaxBuy.GPU1ButtonSell").enabled());
}

struct AdvertPressSaves : PressSaves {
    ScriptedAdService ads;
    void SetUp() override {
        adService = &ads;
        startGame();
    }
    void TearDown() override { host.reset(); }  // the game's advert goes before the service
};

TEST_F(AdvertPressSaves, AnAdvertsRewardIsSavedInTheFrameAfterIt) {
    betweenPeriodicSaves();
    ASSERT_TRUE(ads.ready());
    call("AdManager.ShowRewardedAd");
    frames(1);
    EXPECT_EQ(store.mainSaves, 0) << "showing the advert changes nothing yet";
    ASSERT_TRUE(ads.reward());
    frames(1);
    EXPECT_EQ(store.mainSaves, 1);
    EXPECT_GT(store.saved->gameSpeedTimer, 7000.0f);
}

// The same on the real save files, with their rotation between the main file and the backup.
const std::string mainFile = "saves/CryptoPlayerdata.txt";
const std::string backupFile = "backups/CryptoPlayerdata.txt";

struct PressSavesOnFiles : GameFixture {
    PressSavesOnFiles() : GameFixture(GameStore::Files) {}
    // GPU 1 units in the record a file holds; -1 without one.
    int gpusIn(const std::string& path) {
        const DecodedSave d = codec.decode(file(path));
        return d.record ? d.record->gpu(1, 1).num : -1;
    }
};

TEST_F(PressSavesOnFiles, ABackupOnlyTurnStillWritesThePressToTheMainFileOutsideTheCount) {
    frames(1);
    data().Cash = BigAmount(1000);
    SaveSystem::backUpCount = 3;  // the next periodic save is the fourth: the backup's
    base().SaveTimer = 0.49f;
    call("BaseSystem.BuySellGPU", "BuyGPU1");
    frames(1);
    EXPECT_EQ(SaveSystem::backUpCount, 4);
    EXPECT_EQ(gpusIn(backupFile), 1);
    EXPECT_EQ(gpusIn(mainFile), 1);

    call("BaseSystem.BuySellGPU", "BuyGPU1");
    frames(1);
    EXPECT_EQ(SaveSystem::backUpCount, 4) << "a press's write is not a periodic save";
    EXPECT_EQ(gpusIn(mainFile), 2);
    EXPECT_EQ(gpusIn(backupFile), 1);
    EXPECT_NE(preferences.getString("OfflineTime"), "") << "the press's save time";

    restart();
    EXPECT_EQ(data().gpu(1, 1).num, 2);
}

TEST_F(PressSavesOnFiles, OnlyTheFourthAndEighthSavesLeaveTheMainFile) {
    const char* writesMain = "yyynyyyn";  // saves 1 to 8
    for (int count = 0; count < 8; ++count) {
        SaveSystem::backUpCount = count;
        EXPECT_EQ(saves().nextSaveWritesMain(), writesMain[count] == 'y') << "save " << count + 1;
    }
}

}  // namespace
