// The games kept aside: which files are listed and in what order, the rows on the settings panel,
// and restoring one (asked first; the game played until then kept aside in its turn, never lost).
#include <algorithm>
#include <iterator>

#include "GameFixture.h"
#include "game/KeptGames.h"

namespace {

// The two live copies of the save. A kept game's file has one of these paths followed by a dot,
// the cause, a dash and the UTC time it was put aside, so the tests build such names by appending
// to them.
const std::string mainFile = "saves/CryptoPlayerdata.txt";
const std::string backupFile = "backups/CryptoPlayerdata.txt";

// Cash doubles as a label: the tests give each game its own amount and later tell from it which
// game ended up in which file.
PlayerData game(int32_t cash, int32_t level = 1) {
    PlayerData data;
    data.Cash = BigAmount(cash);
    data.Level = level;
    return data;
}

// Each test starts the game itself, once its files are as it wants them.
struct Kept : GameFixture {
    // The clock is set to a known time because it shows up in results: a game put aside during a
    // test gets the stamp 20260303T120000Z in its file name, and the panel shows that as 13:00.
    Kept() : GameFixture(GameStore::Files) {
        // Local time is an hour ahead of UTC.
        clock.set(*DateTime::parseIso8601("2026-03-03T12:00:00Z"));
        clock.setLocalOffsetMinutes(60);
    }
    void SetUp() override {}
    // The list of kept games is made when the panel opens, so files added later show only after
    // closing it and calling this again.
    void openSettings() {
        press("SceneManager.SettingsOpen");
        frames(1);
    }
};

// The order comes from the stamp in the name, across both folders: 2 March 08:00, then 1 March
// 12:00, then 1 March 11:00.
TEST_F(Kept, OnlyKeptFilesOfTheSaveAreListedMostRecentFirst) {
    put(mainFile, game(1));
    put(mainFile + ".replaced-20260301T110000Z", game(77, 4));
    // A number after the stamp is still a valid name; compare the "-x" below, which is not.
    put(mainFile + ".damaged-20260301T120000Z-2", game(5));
    // This text does not decode to a game, yet the file is listed, only without a record.
    files.put(backupFile + ".damaged-20260302T080000Z", "spoilt\n");
    // Not kept games: the live files, a temporary file, another save's, a name this game never
    // gives, a file in a folder below.
    put(backupFile, game(2));
    put(mainFile + ".tmp4242", game(3));
    put("saves/Other.txt.replaced-20260301T110000Z", game(4));
    put(mainFile + ".replaced-yesterday", game(6));
    put(mainFile + ".replaced-20260301T110000Z-x", game(7));
    put("saves/old/CryptoPlayerdata.txt.replaced-20260301T110000Z", game(8));

    // No game is started: the list is made from the files alone.
    SaveSystem save(platform, crypto, saveKey, saveIv);
    const auto kept = save.ListKeptGames();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].path, backupFile + ".damaged-20260302T080000Z");
    EXPECT_EQ(kept[0].cause, KeptCause::Damaged);
    EXPECT_FALSE(kept[0].record);
    EXPECT_EQ(kept[1].path, mainFile + ".damaged-20260301T120000Z-2");
    // An ASSERT, because the next line reads through the record, which is empty for a file that
    // cannot be read.
    ASSERT_TRUE(kept[1].record);
    EXPECT_EQ(kept[1].record->Cash, BigAmount(5));
    EXPECT_EQ(kept[2].path, mainFile + ".replaced-20260301T110000Z");
    EXPECT_EQ(kept[2].cause, KeptCause::Replaced);
    EXPECT_EQ(kept[2].keptAt, *DateTime::parseIso8601("2026-03-01T11:00:00Z"));
    EXPECT_EQ(kept[2].record->Level, 4);
}

// Files with the same name in saves/ and backups/ form one entry, so these four files give two
// games. The main copy stands for the pair if it can be read, otherwise the backup copy does.
TEST_F(Kept, TheTwoCopiesPutAsideTogetherAreOneGame) {
    const std::string name = "CryptoPlayerdata.txt.replaced-20260301T110000Z";
    const std::string damaged = "CryptoPlayerdata.txt.damaged-20260302T110000Z";
    put("saves/" + name, game(70));
    put("backups/" + name, game(60));
    files.put("saves/" + damaged, "spoilt\n");
    put("backups/" + damaged, game(50));
    SaveSystem save(platform, crypto, saveKey, saveIv);
    const auto kept = save.ListKeptGames();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].path, "backups/" + damaged) << "only the backup copy reads";
    EXPECT_EQ(kept[0].record->Cash, BigAmount(50));
    EXPECT_EQ(kept[1].path, "saves/" + name) << "the main copy is the later one";
    EXPECT_EQ(kept[1].record->Cash, BigAmount(70));
}

// Stamps are in UTC and the panel adds the offset of 60 minutes: 08:00 becomes 09:00 and 11:00
// becomes 12:00. Row 1 is the most recent, here the damaged file, whose button is off because
// there is no game to restore.
TEST_F(Kept, TheSettingsPanelListsThemWithTheirLocalDate) {
    put(mainFile + ".replaced-20260301T110000Z", game(77, 4));
    files.put(backupFile + ".damaged-20260302T080000Z", "spoilt\n");
    startGame();
    openSettings();
    EXPECT_FALSE(element<Label>("KeptGames.none").shown());
    EXPECT_EQ(text("KeptGames.date1"), "2026-03-02 09:00");
    EXPECT_EQ(text("KeptGames.detail1"), "Damaged: it cannot be read");
    EXPECT_FALSE(element<Button>("KeptGames.Restore1").enabled());
    EXPECT_EQ(text("KeptGames.date2"), "2026-03-01 12:00");
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text and leaves the way the amount is written open.
    EXPECT_EQ(text("KeptGames.detail2").rfind("replaced by another game · level 4 · Cash ", 0), 0u)
        << text("KeptGames.detail2");
    EXPECT_TRUE(element<Button>("KeptGames.Restore2").onScreen());
    EXPECT_TRUE(element<Button>("KeptGames.Restore2").enabled());
    EXPECT_FALSE(element<Panel>("KeptGames.row3").shown());

    // An unreadable game asks nothing.
    host->screen()->handler("KeptGames.Restore")->operator()("1");
    // Calling the handler goes round the disabled button, so the handler itself has to turn down a
    // row whose game cannot be read.
    EXPECT_FALSE(element<Panel>("KeptGames.confirm").shown());
}

TEST_F(Kept, EachGameIsLabelledWithWhyItWasKept) {
    // One file a cause, a day apart, so the list holds them in this order, most recent first.
    const struct {
        const char* word;
        const char* label;
    } causes[] = {
        {"import", "replaced by an import"},      {"restore", "replaced by a restored game"},
        {"newgame", "put aside by a new game"},   {"damaged", "put aside when it failed to load"},
        {"replaced", "replaced by another game"},  // as earlier versions named a new game's and a restore's
    };
    // Counts down while the files are made: import gets 9 March, restore 8, newgame 7, damaged 6
    // and replaced 5. Row i of the list therefore matches entry i of the table.
    int day = 9;
    for (const auto& c : causes)
        put(mainFile + "." + c.word + "-2026030" + std::to_string(day--) + "T110000Z", game(1000, 7));
    put(mainFile + ".unheard-20260301T110000Z", game(1, 1));  // no cause of ours: not listed
    startGame();
    openSettings();
    for (size_t i = 0; i < std::size(causes); ++i) {
        // Turns the index, which starts at 0, into the suffix that the ids of that row's elements
        // carry.
        const std::string row = KeptGames::rowId(static_cast<int>(i));
        EXPECT_EQ(text("KeptGames.detail" + row), std::string(causes[i].label) + " · level 7 · Cash 1000")
            << causes[i].word;
    }
    // The five known causes fill the five rows exactly. If the file with the unknown cause were
    // counted, it would be a sixth and this label would show.
    EXPECT_FALSE(element<Label>("KeptGames.more").shown());
}

// The import goes in two steps: the first button only compares the two games and asks, the second
// replaces the live one. The levels 32 and 2 tell the games apart on the panel and in memory, the
// amounts 900 and 5 in the files.
TEST_F(Kept, AnImportAsksAndKeepsTheReplacedGameAside) {
    put(mainFile, game(900, 32));
    startGame();
    frames(31);
    openSettings();
    PlayerData incoming = game(5, 2);
    incoming.BTC = BigAmount(0.25);
    // The field gets the same encoded text that a player would paste in.
    element<InputField>("SaveSystem.importValue").setText(codec.encode(incoming));
    press("SaveSystem.ImportPlayer2");
    EXPECT_TRUE(element<Panel>("SceneManager.ImportConfirm").onScreen());
    EXPECT_EQ(text("SaveSystem.importNowLevel"), "32");
    EXPECT_EQ(text("SaveSystem.importOtherLevel"), "2");
    EXPECT_EQ(text("SaveSystem.importOtherBTC"), "0.25000");
    EXPECT_EQ(text("SaveSystem.importNowSaved"), "2026-03-03 13:00") << "the live game's last save";
    EXPECT_EQ(base().Data.Level, 32) << "asked, not done";

    // Closed another way (the back key closes every overlay): the answer can no longer come.
    host->screen()->handler("SceneManager.GameS")->operator()("");
    host->screen()->handler("SaveSystem.ConfirmImport")->operator()("");
    // A confirmation that arrives with no question open must do nothing, neither to the game in
    // memory nor, as the next line checks, by putting a file aside.
    EXPECT_EQ(base().Data.Level, 32);
    EXPECT_FALSE(files.exists(mainFile + ".import-20260303T120000Z"));

    openSettings();
    // The field still holds the text from before, so the question can be asked again without
    // filling it in.
    press("SaveSystem.ImportPlayer2");
    press("SaveSystem.ConfirmImport");
    EXPECT_EQ(base().Data.Level, 2);
    EXPECT_EQ(cashIn(mainFile), 5);
    EXPECT_EQ(cashIn(mainFile + ".import-20260303T120000Z"), 900);
    // The incoming text and the note are working files of the replacement. Both must be gone once
    // it is done, because a start that finds them takes the replacement for one cut short.
    EXPECT_FALSE(files.exists(mainFile + ".arriving"));
    EXPECT_FALSE(files.exists(mainFile + ".replacing"));
}

TEST_F(Kept, AnImportThatCannotBeWrittenKeepsTheLiveGame) {
    put(mainFile, game(900, 32));
    startGame();
    frames(31);
    openSettings();
    element<InputField>("SaveSystem.importValue").setText(codec.encode(game(5, 2)));
    press("SaveSystem.ImportPlayer2");
    // Taken before writes begin to fail. Comparing the whole set of files afterwards shows more
    // than an intact main file: no note, incoming text or kept copy may be left behind either.
    const auto before = files.files();
    files.failWrites = true;
    press("SaveSystem.ConfirmImport");
    EXPECT_EQ(text("SaveSystem.importMessage"), SaveSystem::importFailedText);
    EXPECT_EQ(base().Data.Level, 32);
    EXPECT_EQ(files.files(), before);
}

// What a start finds after a replacement of the main file was cut short, and what it leaves: the
// note names the file coming in and the name the game played until then goes aside under.
TEST_F(Kept, AReplacementCutShortIsFinishedOrUndoneAtTheNextStart) {
    // The note has two lines: first the path of the file coming in, then the path the replaced
    // game is to have.
    const std::string note = mainFile + ".replacing";
    const std::string keptB = mainFile + ".restore-20260301T110000Z";
    // A's name carries the time of the replacement, while B's carries the earlier time at which B
    // itself was put aside.
    const std::string asideA = mainFile + ".restore-20260303T120000Z";
    const std::string arriving = mainFile + ".arriving";
    // What the start does follows from which files exist. With no file under the aside name, the
    // main file still holds A, so the replacement is dropped. With A aside and B still under its
    // kept name, B moves in: main goes from 1 to 2 and the kept name disappears. With B already
    // in, only its backup copy is left to move, taking the live backup from 1 to 3. An import's
    // text is deleted if A was not yet aside, or if there is no note.
    const struct Case {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> before;  // file and the Cash of its game
        std::string noteText;
        std::vector<std::pair<std::string, int32_t>> after;  // every file afterwards
    } cases[] = {
        {"cut before A went aside: undone",
         {{mainFile, 1}, {keptB, 2}},
         keptB + "\n" + asideA + "\n",
         {{mainFile, 1}, {keptB, 2}}},
        {"cut once A was aside: B comes in",
         {{mainFile, 1}, {keptB, 2}, {asideA, 1}},
         keptB + "\n" + asideA + "\n",
         {{mainFile, 2}, {asideA, 1}}},
        {"cut before B's backup copy came back: it does now",
         {{mainFile, 2},
          {asideA, 1},
          {backupFile, 1},
          {"backups/CryptoPlayerdata.txt.restore-20260301T110000Z", 3}},
         keptB + "\n" + asideA + "\n",
         {{mainFile, 2}, {asideA, 1}, {backupFile, 3}}},
        {"an import cut before A went aside: its text is dropped",
         {{mainFile, 1}, {arriving, 2}},
         arriving + "\n" + mainFile + ".import-20260303T120000Z\n",
         {{mainFile, 1}}},
        {"an import's text with no note: dropped", {{mainFile, 1}, {arriving, 2}}, "", {{mainFile, 1}}},
        {"a note naming files that are not ours: nothing moves",
         {{mainFile, 1}, {"saves/other.txt", 2}, {asideA, 3}},
         "saves/other.txt\n" + asideA + "\n",
         {{mainFile, 1}, {"saves/other.txt", 2}, {asideA, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recovery moves and deletes files, so each case starts from an empty file system.
        files = MemoryFileSystem();
        for (const auto& [path, cash] : c.before)
            put(path, game(cash));
        if (!c.noteText.empty())
            files.put(note, c.noteText);
        SaveSystem save(platform, crypto, saveKey, saveIv);
        save.Start();
        std::vector<std::pair<std::string, int32_t>> after;
        // Every file goes into the comparison, so a note or an incoming text left over would show
        // up as an extra entry.
        for (const auto& [path, content] : files.files())
            after.emplace_back(path, cashIn(path));
        auto expected = c.after;
        // The files are walked in path order, while the table is written in the order easiest to
        // read; sorting makes the two comparable.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(after, expected);
    }
}

TEST_F(Kept, WithNoneOrManyTheListSaysSo) {
    startGame();
    openSettings();
    EXPECT_TRUE(element<Label>("KeptGames.none").onScreen());
    EXPECT_FALSE(element<Panel>("KeptGames.row1").shown());

    // Seven games for five rows: those of 7 to 3 March are shown, and those of 2 and 1 March are
    // the two older ones that the message counts.
    for (int day = 1; day <= 7; ++day)
        put(mainFile + ".replaced-2026030" + std::to_string(day) + "T110000Z", game(day));
    press("SceneManager.Settings.SettingsClose");
    frames(1);
    openSettings();  // listed afresh at each opening
    EXPECT_FALSE(element<Label>("KeptGames.none").shown());
    EXPECT_TRUE(element<Panel>("KeptGames.row5").shown());
    EXPECT_EQ(text("KeptGames.date1"), "2026-03-07 12:00");
    EXPECT_TRUE(element<Label>("KeptGames.more").shown());
    EXPECT_EQ(text("KeptGames.more"), "2 older kept games are not listed.");
}

TEST_F(Kept, RestoringAsksFirstAndKeepsTheCurrentGameAside) {
    put(mainFile + ".replaced-20260301T110000Z", game(77, 4));
    startGame();
    // Changed in memory only, so that the amount found in the file put aside shows that it holds
    // the game as played, not as it was at the start.
    base().Data.Cash = BigAmount(4321);
    frames(31);
    openSettings();

    press("KeptGames.Restore1");
    EXPECT_TRUE(element<Panel>("KeptGames.confirm").onScreen());
    // The question names the local date of the chosen game, 11:00 UTC shown as 12:00.
    EXPECT_NE(text("KeptGames.confirmText").find("2026-03-01 12:00"), std::string::npos);
    press("KeptGames.CancelRestore");
    EXPECT_FALSE(element<Panel>("KeptGames.confirm").shown());
    EXPECT_EQ(base().Data.Cash, BigAmount(4321)) << "cancelled: nothing changes";

    // Cancelling ended the first question, so the row's button has to ask again before a
    // confirmation counts.
    press("KeptGames.Restore1");
    press("KeptGames.ConfirmRestore");
    EXPECT_FALSE(element<Panel>("KeptGames.confirm").shown());
    EXPECT_EQ(text("KeptGames.message"), KeptGames::restoredText);
    EXPECT_EQ(base().Data.Cash, BigAmount(77));
    EXPECT_EQ(base().Data.Level, 4);
    EXPECT_EQ(cashIn(mainFile), 77);
    EXPECT_FALSE(files.exists(mainFile + ".replaced-20260301T110000Z")) << "it moved into the main file";
    EXPECT_EQ(cashIn(mainFile + ".restore-20260303T120000Z"), 4321) << "the game played until now";
    // The list now offers the game just put aside, so the player can go back.
    EXPECT_EQ(text("KeptGames.date1"), "2026-03-03 13:00");
    // The panel was not reopened, so the restore itself must have refreshed the list. One game
    // left it and one joined, which still makes a single row.
    EXPECT_FALSE(element<Panel>("KeptGames.row2").shown());

    // The game plays on after the restore. Later saves must write the restored game to both copies
    // and not bring back the amount of 4321.
    frames(31 * 4);
    EXPECT_EQ(cashIn(mainFile), 77);
    EXPECT_EQ(cashIn(backupFile), 77);
    // A second start reads the game back from the files, which shows that the restore did not live
    // in memory alone.
    startGame();
    EXPECT_EQ(base().Data.Cash, BigAmount(77));
}

// Only the main copy's path is given to the restore; the backup copy is found by its equal name.
// Both have to move, or the live backup would still hold the replaced game, here the one with 2.
TEST_F(Kept, ThePairPutAsideTogetherComesBackTogether) {
    const std::string name = "CryptoPlayerdata.txt.replaced-20260301T110000Z";
    put("saves/" + name, game(70));
    put("backups/" + name, game(60));
    put(mainFile, game(1));
    put(backupFile, game(2));
    SaveSystem save(platform, crypto, saveKey, saveIv);
    ASSERT_EQ(save.RestoreKeptGame("saves/" + name), SaveSystem::RestoreResult::Restored);
    EXPECT_EQ(cashIn(mainFile), 70);
    EXPECT_EQ(cashIn(backupFile), 60);
    // With no game running, it is the main file that goes aside, under the time the clock is set
    // to.
    EXPECT_EQ(cashIn(mainFile + ".restore-20260303T120000Z"), 1);
    EXPECT_EQ(save.ListKeptGames().size(), 1u) << "only the game put aside now";
}

TEST_F(Kept, ARestoreThatCannotBeWrittenChangesNothing) {
    put(mainFile + ".replaced-20260301T110000Z", game(77));
    startGame();
    base().Data.Cash = BigAmount(4321);
    frames(31);
    openSettings();
    // Includes the kept file, so the comparison below also proves that it was not moved or lost.
    const auto before = files.files();
    files.failWrites = true;
    press("KeptGames.Restore1");
    press("KeptGames.ConfirmRestore");
    EXPECT_EQ(text("KeptGames.message"), KeptGames::notWrittenText);
    // The game in memory must stay as well: had it been switched before the write failed, the
    // player would be in a game that the files do not hold.
    EXPECT_EQ(base().Data.Cash, BigAmount(4321));
    EXPECT_EQ(files.files(), before);
}

TEST_F(Kept, OnlyAKeptGameCanBeRestored) {
    put(mainFile, game(1));
    put(backupFile, game(2));
    put(mainFile + ".tmp4242", game(3));
    SaveSystem save(platform, crypto, saveKey, saveIv);
    // The name decides, not the content: the first three files hold readable games and are still
    // turned down. The last path ends in a valid kept name but takes a detour through "..", and is
    // not accepted as a kept file's path.
    for (const std::string& path :
         {mainFile, backupFile, mainFile + ".tmp4242",
          std::string("saves/../saves/CryptoPlayerdata.txt.replaced-20260301T110000Z")}) {
        EXPECT_EQ(save.RestoreKeptGame(path), SaveSystem::RestoreResult::Unreadable) << path;
    }
    EXPECT_EQ(cashIn(mainFile), 1);
}

TEST_F(Kept, ABackupKeptAsideComesBackAsTheMainFile) {
    files.put(mainFile, "spoilt\n");
    put(backupFile + ".damaged-20260302T080000Z", game(66));
    SaveSystem save(platform, crypto, saveKey, saveIv);
    // The kept file comes from backups/ and has no partner in saves/. The restore still writes it
    // to the main file, which is the copy that matters for the next start.
    ASSERT_EQ(save.RestoreKeptGame(backupFile + ".damaged-20260302T080000Z"),
              SaveSystem::RestoreResult::Restored);
    EXPECT_EQ(cashIn(mainFile), 66);
    // Without a live game the main file as it stood is what goes aside.
    EXPECT_EQ(files.files().at(mainFile + ".restore-20260303T120000Z"), "spoilt\n");
}

}  // namespace

namespace {

// The limit counts games, not files: nine imports and one pair are eleven files but ten games. The
// import makes it eleven games, so one has to go.
TEST_F(Kept, AtMostTenAreKeptAndTheOldestGoFirst) {
    // Ten kept already, a pair among them (one game), and an import adds one more: the oldest
    // goes, both its copies, and the settings say how many went.
    for (int day = 1; day <= 9; ++day)
        put(mainFile + ".import-2026020" + std::to_string(day) + "T110000Z", game(day));
    // Stamped at 10:00, an hour before the import of the same day, which makes the pair the
    // oldest. Once it is gone, that import of 1 February 11:00 is the last in the list.
    put(mainFile + ".damaged-20260201T100000Z", game(100));
    put(backupFile + ".damaged-20260201T100000Z", game(101));
    startGame();
    frames(1);
    element<InputField>("SaveSystem.importValue").setText(codec.encode(game(42)));
    openSettings();
    press("SaveSystem.ImportPlayer2");
    press("SaveSystem.ConfirmImport");
    EXPECT_EQ(base().Data.Cash, BigAmount(42));

    // A second SaveSystem over the same files, so the list shows what is stored and not what the
    // running game remembers.
    SaveSystem save(platform, crypto, saveKey, saveIv);
    const auto kept = save.ListKeptGames();
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.front().cause, KeptCause::Import) << "the game the import replaced";
    EXPECT_EQ(kept.back().path, mainFile + ".import-20260201T110000Z");
    EXPECT_FALSE(files.exists(mainFile + ".damaged-20260201T100000Z"));
    EXPECT_FALSE(files.exists(backupFile + ".damaged-20260201T100000Z"));
    // Two files were deleted but they were one game, so the count is 1.
    EXPECT_EQ(preferences.getInt("keptGamesRemoved"), 1);

    // The panel is closed and opened again so that it is filled anew and can show the notice about
    // the removal.
    press("SceneManager.Settings.SettingsClose");
    frames(1);
    openSettings();
    EXPECT_TRUE(element<Label>("KeptGames.removed").onScreen());
    EXPECT_EQ(text("KeptGames.removed"), "The oldest kept game was removed: this device keeps at most 10.");
}

// Nine kept games and the one that the import puts aside make exactly ten, which is still within
// the limit.
TEST_F(Kept, UpToTenNothingIsRemoved) {
    for (int day = 1; day <= 9; ++day)
        put(mainFile + ".import-2026020" + std::to_string(day) + "T110000Z", game(day));
    startGame();
    frames(1);
    element<InputField>("SaveSystem.importValue").setText(codec.encode(game(42)));
    openSettings();
    press("SaveSystem.ImportPlayer2");
    press("SaveSystem.ConfirmImport");
    SaveSystem save(platform, crypto, saveKey, saveIv);
    EXPECT_EQ(save.ListKeptGames().size(), 10u);
    // With nothing removed the count is not stored at all, not even as zero.
    EXPECT_FALSE(preferences.hasKey("keptGamesRemoved"));
    EXPECT_FALSE(element<Label>("KeptGames.removed").shown());
}

}  // namespace
