// Telling the player about failed saves: which failures raise the notice and which saves clear
// it, the notice on the game screen, and its export of the live game rather than the stale file.
#include <gtest/gtest.h>

#include <limits>

#include "GameStatics.h"
#include "game/SaveNotice.h"

#include "game/base/BaseSystem.h"
#include "game/base/SaveSystem.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"
#include "host/native/OpenSslCrypto.h"

namespace {

const std::string key = "fixture-pass-phrase-26char";
const std::string iv = "fixture-iv-18chars";
const std::string mainFile = "saves/CryptoPlayerdata.txt";

struct SaveFailures : ::testing::Test {
    MemoryPreferences preferences;
    MemoryFileSystem files;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    OpenSslCrypto crypto;
    Platform platform{preferences, files, clock, random, log, &crypto};
    std::unique_ptr<AppHost> host;
    std::shared_ptr<GameSceneConfig> config = std::make_shared<GameSceneConfig>();

    void SetUp() override {
        resetGameStatics();
        preferences.setInt("BTCStart2", 1);
        std::string error;
        ASSERT_TRUE(config->settings.set("encryptKey", key, error));
        ASSERT_TRUE(config->settings.set("initVector", iv, error));
    }
    void start() {
        host = std::make_unique<AppHost>(platform);
        registerGameScene(*host, config);
        ASSERT_TRUE(host->loadScreen(gameSceneName));
    }
    BaseSystem& base() { return *static_cast<BaseSystem*>(host->screen()->controller("BaseSystem")); }
    SaveSystem& saves() { return *static_cast<SaveSystem*>(host->screen()->controller("SaveSystem")); }
    template <class T>
    T& element(const std::string& address) {
        T* e = host->screen()->elements().findAs<T>(address);
        if (!e)
            throw std::runtime_error("no element " + address);
        return *e;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            host->frame(1.0 / 60.0);
    }
    int32_t cashIn(const std::string& path) {
        const auto found = files.files().find(path);
        if (found == files.files().end())
            return -1;
        const DecodedSave d = saves().codec().decode(found->second);
        return d.record ? d.record->Cash.toInt32() : -1;
    }
    bool noticeOnScreen() { return element<Panel>("SaveNotice.notice").onScreen(); }
};

TEST_F(SaveFailures, EachSlotCountsAsFailingUntilItIsWrittenAgain) {
    // Saves 1-3, 5-7, 9-11 go to the main file, 4, 8 and 12 to the backup. Each case: the folder
    // that cannot be written during saves 1..`until`, and whether a failure is reported after
    // each save.
    const struct {
        const char* folder;
        int until;
        const char* failingAfter;  // one character per save: 'x' failing, '.' not
    } cases[] = {
        {"backups/", 8, "...xxxxxxxx."},  // the main file is fine, the backup holds an old game
        {"saves/", 3, "xxxx........"},    // the backup works, but the main file is old until save 5
        {"saves/", 5, "xxxxx......."},
        {"", 0, "............"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " until " + std::to_string(c.until));
        resetGameStatics();
        files = MemoryFileSystem();
        SaveSystem save(platform, crypto, key, iv);
        for (int n = 1; n <= 12; ++n) {
            files.failWritesUnder = n <= c.until ? c.folder : "";
            save.SavePlayer(PlayerData(), SaveSystem::saveName);
            EXPECT_EQ(save.saveFailing(), c.failingAfter[n - 1] == 'x') << "after save " << n;
        }
    }
}

TEST_F(SaveFailures, AFolderThatCannotBeMadeCountsForBothSlots) {
    SaveSystem save(platform, crypto, key, iv);
    files.failWrites = true;
    EXPECT_FALSE(save.SavePlayer(PlayerData(), SaveSystem::saveName));
    EXPECT_TRUE(save.saveFailing());
    files.failWrites = false;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(save.SavePlayer(PlayerData(), SaveSystem::saveName));
        EXPECT_TRUE(save.saveFailing()) << "no backup written yet, save " << n;
    }
    ASSERT_TRUE(save.SavePlayer(PlayerData(), SaveSystem::saveName));
    EXPECT_FALSE(save.saveFailing());
}

TEST_F(SaveFailures, ARecordThatCannotBeSavedCountsAsAFailure) {
    SaveSystem save(platform, crypto, key, iv);
    PlayerData broken;
    broken.Mining2xTimer = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(save.SavePlayer(broken, SaveSystem::saveName));
    EXPECT_TRUE(save.saveFailing());
}

TEST_F(SaveFailures, TheNoticeStaysWhileSavesFailAndTheLastGoodSaveIsKept) {
    start();
    base().Data.Cash = BigAmount(1234);
    frames(31);
    ASSERT_EQ(cashIn(mainFile), 1234);
    EXPECT_FALSE(noticeOnScreen());

    files.failWrites = true;  // the storage is full
    base().Data.Cash = BigAmount(5678);
    frames(31 * 6);
    EXPECT_TRUE(noticeOnScreen());
    EXPECT_EQ(element<Label>("SaveNotice.noticeTitle").text(), SaveNotice::titleText);
    EXPECT_EQ(cashIn(mainFile), 1234) << "the last good save stays";

    files.failWrites = false;
    frames(31 * 4);  // both slots written again
    EXPECT_FALSE(noticeOnScreen());
    EXPECT_EQ(cashIn(mainFile), 5678);
}

TEST_F(SaveFailures, APreferenceThatCannotBeStoredRaisesTheNoticeWhileSavesWork) {
    start();
    base().Data.Cash = BigAmount(1234);
    frames(31);
    ASSERT_FALSE(noticeOnScreen());

    // Every save writes "OfflineTime" after its file: the files take it, the preferences not.
    preferences.failWrites = true;
    base().Data.Cash = BigAmount(5678);
    frames(31);
    EXPECT_FALSE(saves().saveFailing());
    EXPECT_EQ(cashIn(mainFile), 5678);
    EXPECT_TRUE(noticeOnScreen());

    preferences.failWrites = false;
    frames(31);
    EXPECT_FALSE(noticeOnScreen());
}

TEST_F(SaveFailures, ExportGivesTheGameAsItStandsNotTheStaleFile) {
    start();
    frames(31);
    files.failWrites = true;
    base().Data.Cash = BigAmount(9999);
    frames(31);
    ASSERT_TRUE(noticeOnScreen());
    auto& exported = element<InputField>("SaveNotice.exportValue");
    EXPECT_FALSE(exported.shown());
    std::string refusal;
    ASSERT_TRUE(element<Button>("SaveNotice.ExportGame").press(&refusal)) << refusal;
    EXPECT_TRUE(exported.onScreen());
    const DecodedSave decoded = saves().codec().decode(exported.text());
    ASSERT_TRUE(decoded.record);
    EXPECT_EQ(decoded.record->Cash, BigAmount(9999));
    EXPECT_NE(cashIn(mainFile), 9999);

    // Once saves work again the notice goes, and a later one starts without the old text.
    files.failWrites = false;
    frames(31 * 4);
    EXPECT_FALSE(noticeOnScreen());
    EXPECT_FALSE(exported.shown());
    EXPECT_EQ(exported.text(), "");
}

TEST_F(SaveFailures, TheNoticeSitsInTheBalancesBar) {
    start();
    const Element* up = element<Panel>("SaveNotice.notice").parent();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->address(), "GameScene.Hud");
}

}  // namespace
