// Telling the player about failed saves: which failures raise the notice and which saves clear
// it, the notice on the game screen, and its export of the live game rather than the stale file.
#include <limits>

#include "GameFixture.h"
#include "game/SaveNotice.h"

namespace {

const std::string mainFile = "saves/CryptoPlayerdata.txt";

// Each test starts the game itself, once its files are as it wants them.
struct SaveFailures : GameFixture {
    SaveFailures() : GameFixture(GameStore::Files) {}
    void SetUp() override {}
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
        SaveSystem::backUpCount = 0;
        files = MemoryFileSystem();
        SaveSystem save(platform, crypto, saveKey, saveIv);
        for (int n = 1; n <= 12; ++n) {
            files.failWritesUnder = n <= c.until ? c.folder : "";
            save.SavePlayer(PlayerData(), SaveSystem::saveName);
            EXPECT_EQ(save.saveFailing(), c.failingAfter[n - 1] == 'x') << "after save " << n;
        }
    }
}

TEST_F(SaveFailures, AFolderThatCannotBeMadeCountsForBothSlots) {
    SaveSystem save(platform, crypto, saveKey, saveIv);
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
    SaveSystem save(platform, crypto, saveKey, saveIv);
    PlayerData broken;
    broken.Mining2xTimer = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(save.SavePlayer(broken, SaveSystem::saveName));
    EXPECT_TRUE(save.saveFailing());
}

TEST_F(SaveFailures, TheNoticeStaysWhileSavesFailAndTheLastGoodSaveIsKept) {
    startGame();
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
    startGame();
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
    startGame();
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
    startGame();
    const Element* up = element<Panel>("SaveNotice.notice").parent();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->address(), "GameScene.Hud");
}

}  // namespace
