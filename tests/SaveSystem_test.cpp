// The save files: saving and loading every field, the backup rotation, "OfflineTime", the
// fallback to the backup from a failure in any layer, damaged files kept aside, the reuse of an
// unchanged file, and the export and import fields on the game screen.
#include <algorithm>
#include <functional>
#include <limits>

#include "GameFixture.h"
#include "SaveTestKit.h"
#include "game/ProductionMaxBuy.h"
#include "game/base/Base64.h"
#include "game/base/OfflineTime.h"
#include "game/base/RecordFormat.h"
#include "game/scene/Settings.h"

namespace {

const std::string key = GameFixture::saveKey;
const std::string iv = GameFixture::saveIv;
const std::string mainFile = "saves/CryptoPlayerdata.txt";
const std::string backupFile = "backups/CryptoPlayerdata.txt";

// A default record whose only changed field is Cash. The tests use Cash as a tag: each save gets
// its own number, so reading it back tells which save or which file a record came from.
PlayerData withCash(int32_t cash) {
    PlayerData data;
    data.Cash = BigAmount(cash);
    return data;
}

// The save files on their own; the tests of SavedGame below start the game on them.
struct SaveFiles : GameFixture {
    // The clock is pinned to a moment with all seven decimals of a second, so a time that loses
    // even one tick of 100 ns shows up in the OfflineTime test. The local offset of one hour tells
    // UTC from local time: names of files kept aside must say 120000Z, not 130000.
    SaveFiles() : GameFixture(GameStore::Files) {
        clock.set(*DateTime::parseIso8601("2026-03-01T12:00:00.1234567Z"));
        clock.setLocalOffsetMinutes(60);
    }
    // Empty on purpose: the save files are tested without a running game, and the SavedGame tests
    // first put their files and preferences in place and then call startGame() themselves.
    void SetUp() override {}

    // Belongs to the test, not to the running game. The SavedGame tests use its codec to prepare
    // files before a start and to decode them afterwards, and reach the game's own save system
    // through saves().
    SaveSystem save{platform, crypto, key, iv};

    // Builds a save file by hand from raw record bytes: Base64 inside, encryption around it, a
    // line end after it. The bytes are taken as they are, so damage can sit inside a cipher text
    // that decrypts without trouble, and another pass phrase can be tried on a good record.
    std::string saveText(const std::vector<uint8_t>& record, const std::string& passPhrase = key) {
        return SimpleAES(crypto, iv).EncryptString(base64Encode(record), passPhrase) + "\n";
    }
    // Counts entries of level Error alone; other levels do not matter to the tests. The count runs
    // over the whole log, so a test that loops over cases clears the log before each one.
    size_t errors() const {
        size_t n = 0;
        for (const LogEntry& e : log.entries())
            n += e.level == LogLevel::Error;
        return n;
    }
};

TEST_F(SaveFiles, EveryFieldComesBack) {
    const PlayerData data = savekit::distinctRecord(3);
    ASSERT_TRUE(save.SavePlayer(data, "CryptoPlayerdata"));
    ASSERT_TRUE(save.SaveExists("CryptoPlayerdata"));
    const auto loaded = save.LoadPlayer("CryptoPlayerdata");
    ASSERT_TRUE(loaded);
    // The differences are compared with an empty list rather than counted, so a failure prints
    // what they are.
    EXPECT_EQ(savekit::differences(*loaded, data), std::vector<std::string>{});
    EXPECT_EQ(loaded->UTCTime, data.UTCTime);
    EXPECT_EQ(loaded->currentDay, data.currentDay);
    EXPECT_EQ(loaded->dailyRewardReady, data.dailyRewardReady);
    EXPECT_EQ(loaded->TotalEnergy, data.TotalEnergy);
}

TEST_F(SaveFiles, TheFileIsOneLineOfBase64) {
    save.SavePlayer(savekit::distinctRecord(), "CryptoPlayerdata");
    const std::string content = file(mainFile);
    ASSERT_GT(content.size(), 1000u);
    EXPECT_EQ(content.back(), '\n');
    // Only the last character is cut off, so a line break anywhere inside the text would fail the
    // alphabet check below.
    const std::string line = content.substr(0, content.size() - 1);
    EXPECT_EQ(line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(line.size() % 4, 0u);
    EXPECT_TRUE(base64Decode(line));
}

TEST_F(SaveFiles, EveryFourthSaveGoesToTheBackupOnly) {
    // After save n: which save the main file and the backup file hold (0: no file).
    const struct {
        // Row n - 1 describes the state after save n. Row 4 is {3, 4}: save 4 went to the backup
        // and the main file still holds save 3. Row 5 is {5, 4}: the main file moves on and the
        // backup stays. A 0 becomes -1 below, which is what cashIn() gives when there is no file.
        int main, backup;
    } after[] = {{1, 0}, {2, 0}, {3, 0}, {3, 4}, {5, 4}, {6, 4}, {7, 4}, {7, 8}, {9, 8}};
    for (int n = 1; n <= 9; ++n) {
        ASSERT_TRUE(save.SavePlayer(withCash(n), "CryptoPlayerdata"));
        EXPECT_EQ(cashIn(mainFile), after[n - 1].main ? after[n - 1].main : -1) << "after save " << n;
        EXPECT_EQ(cashIn(backupFile), after[n - 1].backup ? after[n - 1].backup : -1) << "after save " << n;
    }
    // The count is static, shared by every SaveSystem, and goes up for saves to either slot. Tests
    // that set it to 3 rely on this: the next save is then the fourth and goes to the backup.
    EXPECT_EQ(SaveSystem::backUpCount, 9);
}

TEST_F(SaveFiles, OfflineTimeIsANegativeNumberThatReadsBackToTheTick) {
    // Offsets in minutes on both sides of UTC, among them a half-hour zone (330) and the far end
    // of the range (840, fourteen hours ahead). The stored number must give back the same UTC
    // ticks for each of them.
    for (int64_t offsetMinutes : {-600, -300, 0, 60, 330, 840}) {
        clock.setLocalOffsetMinutes(offsetMinutes);
        // Moves the clock by 15,000,000 ticks so that each pass has its own moment; a text left
        // over from the pass before would not match.
        clock.advance(1.5);
        ASSERT_TRUE(save.SavePlayer(PlayerData(), "CryptoPlayerdata"));
        const std::string text = preferences.getString(OfflineTime::key);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text[0], '-') << text;
        const int64_t number = std::stoll(text);
        EXPECT_LT(number, 0);
        // A negative 64-bit number has bit 63 set. Together with a clear bit 62 this fixes the top
        // two bits as 10, whatever the offset.
        EXPECT_EQ(number & (int64_t{1} << 62), 0) << "bit 62 stays clear";
        const auto back = OfflineTime::parse(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->ticks, clock.utcNow().ticks) << offsetMinutes;
    }
    // The parser takes the whole text or nothing. std::stoll would read 12 from the first text and
    // -12 from the second, so a lenient number reader in its place would fail here.
    EXPECT_FALSE(OfflineTime::parse("12x"));
    EXPECT_FALSE(OfflineTime::parse(" -12"));
}

TEST_F(SaveFiles, TimeAwayCountsFromTheLastSaveAndNeverBelowZero) {
    EXPECT_FALSE(OfflineTime::secondsAway(preferences, clock)) << "no save yet";
    ASSERT_TRUE(save.SavePlayer(PlayerData(), "CryptoPlayerdata"));
    clock.advance(3600.25);
    // A quarter of a second is exact in binary and in ticks, which is why the doubles can be
    // compared with plain equality.
    EXPECT_EQ(OfflineTime::secondsAway(preferences, clock), 3600.25);
    clock.advance(-7200);  // the device clock set back past the save
    // The clock now stands 3599.75 seconds before the save. The result is held at 0, so a clock
    // set back cannot give a negative time away.
    EXPECT_EQ(OfflineTime::secondsAway(preferences, clock), 0.0);
    preferences.setString(OfflineTime::key, "not a number");
    // An unreadable time gives no value at all, as before the first save, which a caller can tell
    // from a time away of 0.
    EXPECT_FALSE(OfflineTime::secondsAway(preferences, clock));
}

TEST_F(SaveFiles, AFailedWriteLeavesTheFileAndOfflineTimeAsTheyWere) {
    ASSERT_TRUE(save.SavePlayer(withCash(1), "CryptoPlayerdata"));
    const std::string before = file(mainFile);
    const std::string time = preferences.getString(OfflineTime::key);
    // Without this step a time written by a failed save would equal the old one, and the check on
    // OfflineTime below could not notice it.
    clock.advance(10);
    files.failWrites = true;
    EXPECT_FALSE(save.SavePlayer(withCash(2), "CryptoPlayerdata"));
    EXPECT_FALSE(save.SavePlayer(withCash(3), "CryptoPlayerdata"));
    EXPECT_EQ(file(mainFile), before);
    // The time must stay with the game that is really in the file. Moved forward by a failed save,
    // it would cut the time away short for the older game that the next start loads.
    EXPECT_EQ(preferences.getString(OfflineTime::key), time);
    EXPECT_EQ(errors(), 1u) << "the same failure is logged once";
}

TEST_F(SaveFiles, ARecordTheLoaderWouldRejectIsNotSaved) {
    ASSERT_TRUE(save.SavePlayer(withCash(1), "CryptoPlayerdata"));
    // All files are compared afterwards, not just the main one, so a backup or a leftover file
    // written by a refused save would be noticed too.
    const auto before = files.files();
    PlayerData broken = withCash(2);
    broken.Mining2xTimer = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(save.SavePlayer(broken, "CryptoPlayerdata"));
    broken = withCash(3);
    broken.UTCTime = DateTime{-5};
    EXPECT_FALSE(save.SavePlayer(broken, "CryptoPlayerdata"));
    EXPECT_EQ(files.files(), before);
    // Two refusals, two entries: the reasons differ, so the second is not dropped as a repeat of
    // the first. The last entry has to name the field at fault.
    ASSERT_EQ(errors(), 2u);
    EXPECT_NE(log.entries().back().text.find("UTCTime"), std::string::npos) << log.entries().back().text;
    EXPECT_EQ(save.LoadPlayer("CryptoPlayerdata")->Cash, BigAmount(1));
}

// Ways to spoil a save file, each failing in another layer.
struct Damage {
    // The function gets the test for its crypto and saveText(), the good file content with its
    // line end, and the record inside it. It returns what the main file shall hold; no value means
    // that there is no main file, which differs from an empty one.
    const char* name;
    std::function<std::optional<std::string>(SaveFiles&, const std::string& good, const PlayerData&)> make;
};

// Flips the lowest bit of one character. The outcome depends on the character: 'B' becomes 'C',
// still Base64, so a deeper layer must notice, while 'A' becomes '@', which the Base64 decoder
// refuses.
std::string flipBit(std::string text, size_t at) {
    text[at] = static_cast<char>(text[at] ^ 1);
    return text;
}

// Changes one byte of the cipher text and encodes it again, so the Base64 layer finds nothing
// wrong. fromEnd counts from 1 for the last byte and must not exceed the cipher's length. AES
// blocks have 16 bytes, so 17 is the last byte of the block before the final one.
std::string flipCipherByte(const std::string& good, size_t fromEnd) {
    auto cipher = *base64Decode(good);
    cipher[cipher.size() - fromEnd] ^= 0x40;
    return base64Encode(cipher) + "\n";
}

// The list goes roughly from the outside in: the file, its text, the cipher, the inner Base64, the
// record. Each entry has to make a load refuse the main file, as both tests that loop over it
// expect the same outcome for every entry.
const std::vector<Damage>& damages() {
    using R = std::optional<std::string>;
    static const std::vector<Damage> list = {
        {"missing", [](SaveFiles&, const std::string&, const PlayerData&) { return R(); }},
        {"empty", [](SaveFiles&, const std::string&, const PlayerData&) { return R(""); }},
        {"blank", [](SaveFiles&, const std::string&, const PlayerData&) { return R(" \n\n"); }},
        {"truncated",
         [](SaveFiles&, const std::string& g, const PlayerData&) { return R(g.substr(0, g.size() / 2)); }},
        {"one character changed",
         [](SaveFiles&, const std::string& g, const PlayerData&) {
             // Puts 'Q' a third of the way in, or 'R' if a 'Q' is there already, so the text
             // surely changes and yet stays within the Base64 alphabet.
             std::string t = g;
             t[t.size() / 3] = t[t.size() / 3] == 'Q' ? 'R' : 'Q';
             return R(t);
         }},
        {"a bit flipped in the text",
         [](SaveFiles&, const std::string& g, const PlayerData&) { return R(flipBit(g, 77)); }},
        {"a bit flipped in the cipher",
         [](SaveFiles&, const std::string& g, const PlayerData&) { return R(flipCipherByte(g, 5000)); }},
        {"a bit flipped in the padding",
         [](SaveFiles&, const std::string& g, const PlayerData&) { return R(flipCipherByte(g, 17)); }},
        {"another key",
         [](SaveFiles& s, const std::string&, const PlayerData& d) {
             // A whole and valid record under the wrong pass phrase: nothing but the decryption
             // stands between it and being loaded.
             return R(s.saveText(RecordFormat::write(d), "another-pass-phrase-26chrs"));
         }},
        {"inner text not Base64",
         [](SaveFiles& s, const std::string&, const PlayerData&) {
             // Encrypted with the right key, so decryption succeeds and it is the inner Base64
             // decoding that has to refuse the text.
             return R(SimpleAES(s.crypto, iv).EncryptString("#### not base64 ####", key));
         }},
        // A flipped bit in a value is another value: the cipher layer is what catches stray
        // damage, as it garbles a whole block. This one hits a field name.
        {"a bit flipped in the record",
         [](SaveFiles& s, const std::string&, const PlayerData& d) {
             auto bytes = RecordFormat::write(d);
             const std::string name = "RebirthNum";
             const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
             // Index 3 is the first 'i' of the name: 0x69 ^ 0x10 is 0x79, so the field reads
             // "RebyrthNum". The record keeps its length and layout, and only the check of the
             // names can catch it.
             at[3] ^= 0x10;
             return R(s.saveText(bytes));
         }},
        {"a record of another class",
         [](SaveFiles& s, const std::string&, const PlayerData& d) {
             savekit::RecordBytes r;
             // Every field is right and only the class name differs, so a loader that looked at
             // the fields alone would accept it.
             r.className = "RewardPref";
             return R(s.saveText(r.write(d)));
         }},
        {"a field removed",
         [](SaveFiles& s, const std::string&, const PlayerData& d) {
             savekit::RecordBytes r;
             r.skip = "RebirthIncome";
             return R(s.saveText(r.write(d)));
         }},
        {"a field renamed",
         [](SaveFiles& s, const std::string&, const PlayerData& d) {
             savekit::RecordBytes r;
             // The new name is as long as the old one, so no length in the record changes and the
             // name itself has to give it away.
             r.renameFrom = "GPU4NumA6";
             r.renameTo = "GPU4NumA8";
             return R(s.saveText(r.write(d)));
         }},
        {"huge",
         [](SaveFiles&, const std::string&, const PlayerData&) { return R(std::string(6 << 20, 'A')); }},
        {"binary",
         [](SaveFiles&, const std::string&, const PlayerData&) {
             std::string t;
             // As 37 is odd, i * 37 % 256 runs through all 256 byte values in each 256 steps,
             // sixteen times in all. Zero bytes and bytes above 127 are therefore included, and
             // the content is the same in every run.
             for (int i = 0; i < 4096; ++i)
                 t += static_cast<char>(i * 37 % 256);
             return R(t);
         }},
    };
    return list;
}

TEST_F(SaveFiles, ADamagedMainFileLoadsTheBackupAndIsKeptAside) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        // Each kind of damage starts on an empty file system with a new SaveSystem, so neither a
        // file kept aside nor a remembered record from the pass before can make a load succeed.
        files = MemoryFileSystem();
        SaveSystem fresh(platform, crypto, key, iv);
        const PlayerData mainRecord = withCash(1);
        // Cash 1 marks the main file and Cash 2 the backup, so the Cash that comes back shows
        // which of the two was loaded.
        const std::string good = fresh.codec().encode(mainRecord) + "\n";
        files.put(backupFile, fresh.codec().encode(withCash(2)) + "\n");
        const auto bad = damage.make(*this, good, mainRecord);
        if (bad)
            files.put(mainFile, *bad);

        const auto loaded = fresh.LoadPlayer("CryptoPlayerdata");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Cash, BigAmount(2));
        // The backup is the main file again, so the next start still finds the game.
        EXPECT_EQ(file(mainFile), file(backupFile));
        EXPECT_TRUE(fresh.SaveExists("CryptoPlayerdata"));
        if (bad) {
            // The suffix is the clock's UTC time without its fraction. The bytes kept must be
            // exactly the damaged ones, since the backup's content now stands under the old name.
            EXPECT_EQ(file(mainFile + ".damaged-20260301T120000Z"), *bad);
        }
    }
}

TEST_F(SaveFiles, WithBothFilesDamagedNothingLoadsAndBothAreKeptAside) {
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        files = MemoryFileSystem();
        // The log would otherwise carry the entry of the pass before, and the count of one error
        // per load below would be wrong from the second pass on.
        log.clear();
        SaveSystem fresh(platform, crypto, key, iv);
        const PlayerData record = withCash(1);
        const auto bad = damage.make(*this, fresh.codec().encode(record) + "\n", record);
        if (bad)
            files.put(mainFile, *bad);
        files.put(backupFile, "damaged backup\n");

        EXPECT_FALSE(fresh.LoadPlayer("CryptoPlayerdata"));
        // Both names must be free afterwards: the new game's saves then find nothing to overwrite,
        // and the next load does not meet the same damage again.
        EXPECT_FALSE(files.exists(mainFile));
        EXPECT_FALSE(files.exists(backupFile));
        if (bad) {
            EXPECT_EQ(file(mainFile + ".damaged-20260301T120000Z"), *bad);
        }
        EXPECT_EQ(file(backupFile + ".damaged-20260301T120000Z"), "damaged backup\n");
        // One entry for the whole load, although two files failed.
        ASSERT_EQ(errors(), 1u);
        EXPECT_NE(log.entries().back().text.find("a new game starts"), std::string::npos);
        EXPECT_EQ(log.entries().back().text.find(key), std::string::npos) << "the key is never logged";
    }
}

TEST_F(SaveFiles, FilesKeptAsideNeverReplaceEachOther) {
    files.put(mainFile, "first\n");
    EXPECT_FALSE(save.LoadPlayer("CryptoPlayerdata"));
    // The clock has not moved since the first load, so both files want the same name. The second
    // one gets "-2" added instead of replacing the first.
    files.put(mainFile, "second\n");
    EXPECT_FALSE(save.LoadPlayer("CryptoPlayerdata"));
    EXPECT_EQ(file(mainFile + ".damaged-20260301T120000Z"), "first\n");
    EXPECT_EQ(file(mainFile + ".damaged-20260301T120000Z-2"), "second\n");
}

TEST_F(SaveFiles, AnUnchangedFileIsNotDecodedAgain) {
    save.SavePlayer(withCash(1), "CryptoPlayerdata");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(save.LoadPlayer("CryptoPlayerdata")->Cash, BigAmount(1));
    // Five loads cost one decode. The load of a record that this object saved itself counts as
    // well, which is why the count is 1 here and not 0.
    EXPECT_EQ(save.decodeCount(), 1);
    save.SavePlayer(withCash(2), "CryptoPlayerdata");
    EXPECT_EQ(save.LoadPlayer("CryptoPlayerdata")->Cash, BigAmount(2));
    EXPECT_EQ(save.decodeCount(), 2);
    // Another text with the same record inside (blanks around it) is decoded, and gives the same.
    files.put(mainFile, "  " + file(mainFile));
    EXPECT_EQ(save.LoadPlayer("CryptoPlayerdata")->Cash, BigAmount(2));
    EXPECT_EQ(save.decodeCount(), 3);
}

TEST_F(SaveFiles, WhatWasJustSavedLoadsAsTheFileDecodes) {
    // The saving system reads back the record it wrote without decrypting; a fresh one decrypts.
    ASSERT_TRUE(save.SavePlayer(savekit::distinctRecord(5), "CryptoPlayerdata"));
    const auto remembered = save.LoadPlayer("CryptoPlayerdata");
    SaveSystem fresh{platform, crypto, key, iv};
    const auto decoded = fresh.LoadPlayer("CryptoPlayerdata");
    ASSERT_TRUE(remembered && decoded);
    EXPECT_EQ(savekit::differences(*remembered, *decoded), std::vector<std::string>{});
    EXPECT_EQ(save.decodeCount(), 1);
    EXPECT_EQ(fresh.decodeCount(), 1);
}

TEST_F(SaveFiles, TheLastSaveIsHandedOverUntilSomethingElseMovesTheFile) {
    // The record handed over is the one a fresh load decodes from the file, with nothing decoded.
    ASSERT_TRUE(save.SavePlayer(savekit::distinctRecord(7), "CryptoPlayerdata"));
    ASSERT_TRUE(save.lastSaved());
    SaveSystem fresh{platform, crypto, key, iv};
    const auto decoded = fresh.LoadPlayer("CryptoPlayerdata");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(savekit::differences(*save.lastSaved(), *decoded), std::vector<std::string>{});
    // Asking for the last saved record neither loads nor decodes; the only decoding in this test
    // so far was done by the other object.
    EXPECT_EQ(save.decodeCount(), 0);
    // A save of the backup alone leaves the main file, and so what is handed over.
    SaveSystem::backUpCount = 3;
    ASSERT_TRUE(save.SavePlayer(withCash(9), "CryptoPlayerdata"));
    ASSERT_TRUE(save.lastSaved());
    // A load would still give the main file, so the record handed over has to remain the one with
    // the distinct values and not the newer Cash of 9.
    EXPECT_EQ(save.lastSaved()->Cash, savekit::distinctRecord(7).Cash);
    // A file moved aside is no longer what was saved.
    save.keepAside();
    // The record is still in memory, but a load would no longer give it; handing it over would
    // bring back a game that was just put aside.
    EXPECT_FALSE(save.lastSaved());
    // With no main file, a backup save is what a load gives.
    SaveSystem::backUpCount = 3;
    ASSERT_TRUE(save.SavePlayer(withCash(4), "CryptoPlayerdata"));
    ASSERT_TRUE(save.lastSaved());
    EXPECT_EQ(save.lastSaved()->Cash, BigAmount(4));
}

TEST_F(SaveFiles, ABackupSavedWhileThereIsNoMainFileMovesTheChangeCount) {
    // With no main file the backup is what a load gives.
    SaveSystem::backUpCount = 3;
    ASSERT_TRUE(save.SavePlayer(withCash(4), "CryptoPlayerdata"));
    EXPECT_EQ(file(mainFile), "<none>");
    // One step from 0. The count follows what a load would give, not the main file as such: with a
    // main file present the same save would leave it alone, as the fourth step of
    // TheChangeCountMovesWithTheMainFileOnly shows.
    EXPECT_EQ(save.changeCount(), 1u);
}

// Making the folders is left to saving. A load on a fresh device leaves the storage as it found
// it.
TEST_F(SaveFiles, LoadingMakesNoFolders) {
    EXPECT_FALSE(save.LoadPlayer("CryptoPlayerdata"));
    EXPECT_FALSE(files.exists("saves"));
    EXPECT_FALSE(files.exists("backups"));
}

TEST_F(SaveFiles, TheChangeCountMovesWithTheMainFileOnly) {
    // What each step does to the count that the quantity controller follows.
    struct Step {
        const char* what;
        std::function<void()> run;
        bool moves;
    };
    // The steps run in this order on one SaveSystem and build on each other: save 4 has to be the
    // one that reaches the backup, since the last step restores the main file from it.
    const Step steps[] = {
        {"save 1 (main)", [&] { save.SavePlayer(withCash(1), "CryptoPlayerdata"); }, true},
        {"save 2 (main)", [&] { save.SavePlayer(withCash(2), "CryptoPlayerdata"); }, true},
        {"save 3 (main)", [&] { save.SavePlayer(withCash(3), "CryptoPlayerdata"); }, true},
        {"save 4 (backup only)", [&] { save.SavePlayer(withCash(4), "CryptoPlayerdata"); }, false},
        {"a load", [&] { save.LoadPlayer("CryptoPlayerdata"); }, false},
        {"a save under another name", [&] { save.SavePlayer(withCash(6), "OtherName"); }, false},
        {"a failed write",
         [&] {
             files.failWrites = true;
             save.SavePlayer(withCash(7), "CryptoPlayerdata");
             // Switched back within the step, as the last step needs a working file system to
             // write the backup's game as the main file.
             files.failWrites = false;
         },
         false},
        {"a damaged main file, restored from the backup",
         [&] {
             // The file is changed behind the save system's back, which does not move the count by
             // itself. The load finds the damage, restores the backup and so changes the main
             // file.
             files.put(mainFile, "damaged\n");
             save.LoadPlayer("CryptoPlayerdata");
         },
         true},
    };
    for (const Step& step : steps) {
        const uint64_t before = save.changeCount();
        step.run();
        EXPECT_EQ(save.changeCount() != before, step.moves) << step.what;
    }
    EXPECT_EQ(cashIn(mainFile), 4) << "the backup became the main file";
}

TEST_F(SaveFiles, OnlyTheMainFileCountsAsASave) {
    // A good backup is not enough for SaveExists(), even though LoadPlayer() would find the game
    // in it. Code that decides on a new game from SaveExists() alone would pass over that backup.
    files.put(backupFile, save.codec().encode(withCash(2)) + "\n");
    EXPECT_FALSE(save.SaveExists("CryptoPlayerdata"));
    files.put(mainFile, save.codec().encode(withCash(1)) + "\n");
    EXPECT_TRUE(save.SaveExists("CryptoPlayerdata"));
    EXPECT_FALSE(save.SaveExists("OtherName"));
}

// The game screen with the save files as its store.
struct SavedGame : SaveFiles {};

TEST_F(SavedGame, ARestartedGameLoadsWhatWasSaved) {
    startGame();
    base().Data.Cash = BigAmount(4321);
    // 31 frames are enough for one periodic save to run, so frames(31 * 4) covers a full rotation
    // with both slots written.
    frames(31);  // the periodic save
    ASSERT_EQ(cashIn(mainFile), 4321);
    startGame();
    EXPECT_EQ(base().Data.Cash, BigAmount(4321));
}

// A main file lost while the backup is whole: the start-up takes the backup's game, not a new one
// that would overwrite the backup at its fourth save, and writes it back as the main file.
TEST_F(SavedGame, ABackupWithoutAMainFileIsTheGame) {
    PlayerData kept = withCash(0);
    kept.Cash = BigAmount(7118.6);
    kept.gpu(2, 3).num = 12;
    files.put(backupFile, save.codec().encode(kept) + "\n");
    EXPECT_FALSE(save.SaveExists("CryptoPlayerdata")) << "as documented: the main file alone counts";
    startGame();
    EXPECT_EQ(base().Data.Cash, kept.Cash);
    EXPECT_EQ(file(mainFile), file(backupFile));
    // The controller is looked up by name and cast without a check, so the name and the type have
    // to belong together.
    auto& quantities = *static_cast<ProductionMaxBuy*>(host->screen()->controller("ProductionMaxBuy"));
    EXPECT_EQ(quantities.Data.gpu(2, 3).num, 12) << "the shop's snapshot is the same game";
    frames(31 * 5);  // past the fourth save, which goes to the backup
    EXPECT_EQ(save.codec().decode(file(backupFile)).record->Cash, kept.Cash);
    EXPECT_EQ(save.codec().decode(file(mainFile)).record->gpu(2, 3).num, 12);
    ASSERT_FALSE(log.entries().empty());
    // The first entry is examined, not the last: the start-up has to report the restored file
    // before anything else is logged.
    EXPECT_NE(log.entries().front().text.find("wrote it back as the main file"), std::string::npos)
        << log.entries().front().text;
}

// The shop's snapshot on its own: with the main file gone between two frames it follows the backup.
TEST_F(SavedGame, TheShopSnapshotFallsBackToTheBackupToo) {
    startGame();
    base().Data.Cash = BigAmount(4321);
    frames(31 * 4);  // saves 1-3 to the main file, 4 to the backup
    // The main file gone, another game in the backup. The snapshot reads the files only when the
    // save system reports a change, not every frame, so the next start is where it meets them.
    files = MemoryFileSystem();
    files.put(backupFile, save.codec().encode(withCash(99)) + "\n");
    startGame();
    // One frame is needed after the start, as the snapshot picks up the saved game while frames
    // run.
    frames(1);
    auto& quantities = *static_cast<ProductionMaxBuy*>(host->screen()->controller("ProductionMaxBuy"));
    EXPECT_EQ(quantities.Data.Cash, BigAmount(99));
}

TEST_F(SavedGame, AGameLoadedFromTheBackupSurvivesAQuitBeforeTheNextSave) {
    files.put(mainFile, "spoilt main\n");
    files.put(backupFile, save.codec().encode(withCash(77)) + "\n");
    startGame();
    EXPECT_EQ(base().Data.Cash, BigAmount(77));
    // The backup's game must already be in the main file at this point. The second start finds it
    // there, and the damaged file kept aside by the first start is still untouched.
    startGame();  // quit at once: no save has run
    EXPECT_EQ(base().Data.Cash, BigAmount(77));
    EXPECT_EQ(file(mainFile + ".damaged-20260301T120000Z"), "spoilt main\n");
}

TEST_F(SavedGame, LostPreferencesResetTheGameButKeepTheSavedOneAside) {
    files.put(mainFile, save.codec().encode(withCash(77)) + "\n");
    files.put(backupFile, save.codec().encode(withCash(66)) + "\n");
    // Without this preference the game takes the start for its very first one and resets itself,
    // although both save files are whole.
    preferences.deleteKey("BTCStart2");
    startGame(false);
    // The saved game is loaded first and the reset comes with the first frame. Both files are
    // moved aside at that moment, under "newgame" rather than "damaged" because they are good.
    EXPECT_EQ(base().Data.Cash, BigAmount(77));
    frames(1);  // the first-run reset
    EXPECT_EQ(base().Data.Cash, PlayerData().Cash);
    EXPECT_EQ(cashIn(mainFile + ".newgame-20260301T120000Z"), 77);
    EXPECT_EQ(cashIn(backupFile + ".newgame-20260301T120000Z"), 66);
    frames(31 * 4);  // the new game's saves reach both slots and leave the old files alone
    EXPECT_EQ(cashIn(mainFile), PlayerData().Cash.toInt32());
    EXPECT_EQ(cashIn(mainFile + ".newgame-20260301T120000Z"), 77);
}

TEST_F(SavedGame, TwoDamagedFilesStartANewGameAndAreNotOverwritten) {
    files.put(mainFile, "spoilt main\n");
    files.put(backupFile, "spoilt backup\n");
    startGame();
    EXPECT_EQ(base().Data.Cash, PlayerData().Cash);
    // Four saves, so both slots are written. Had either damaged file stayed under its own name, it
    // would be gone by now.
    frames(31 * 4);
    EXPECT_EQ(cashIn(mainFile), PlayerData().Cash.toInt32());
    EXPECT_EQ(file(mainFile + ".damaged-20260301T120000Z"), "spoilt main\n");
    EXPECT_EQ(file(backupFile + ".damaged-20260301T120000Z"), "spoilt backup\n");
}

TEST_F(SavedGame, ExportShowsTheRawFileAndClearEmptiesBothFields) {
    startGame();
    auto& exported = element<InputField>("SaveSystem.exportValue");
    auto& imported = element<InputField>("SaveSystem.importValue");
    exported.setText("kept");
    call("SaveSystem.ExportPlayer2");
    // With nothing to export the field keeps its text; it is not emptied.
    EXPECT_EQ(exported.text(), "kept") << "no save yet: nothing to export";
    frames(31);
    call("SaveSystem.ExportPlayer2");
    // The field gets the file as it is, still encrypted and with its line end.
    EXPECT_EQ(exported.text(), file(mainFile));
    imported.setText("something");
    call("SaveSystem.ClearFields");
    EXPECT_EQ(exported.text(), "");
    EXPECT_EQ(imported.text(), "");
}

TEST_F(SavedGame, ABadImportChangesNothing) {
    startGame();
    base().Data.Cash = BigAmount(555);
    // A save runs first so that there is a main file that a bad import could spoil.
    frames(31);
    const auto before = files.files();
    const std::string wrongKey = SaveCodec(crypto, "another-pass-phrase-26chrs", iv).encode(withCash(9));
    // Each text fails in another way. "hello" has five characters and so is not whole Base64. The
    // first 100 characters of the file are, but they decode to 75 bytes, which is no multiple of
    // the 16-byte cipher block.
    for (const std::string& text :
         {std::string(), std::string("hello"), wrongKey, file(mainFile).substr(0, 100)}) {
        element<InputField>("SaveSystem.importValue").setText(text);
        call("SaveSystem.ImportPlayer2", "0");
        call("SaveSystem.ConfirmImport");
        EXPECT_EQ(element<Label>("SaveSystem.importMessage").text(), "That save text is not valid.");
        // No frame runs between the import and this check, so a periodic save cannot be the cause
        // of a difference.
        EXPECT_EQ(files.files(), before);
        EXPECT_EQ(base().Data.Cash, BigAmount(555));
    }
}

TEST_F(SavedGame, AnImportsSuccessAndFailureLookDifferent) {
    startGame();
    frames(31);
    auto& message = element<Label>("SaveSystem.importMessage");
    auto& field = element<InputField>("SaveSystem.importValue");
    // The failure comes first and the success second, so the message has to change its colour back
    // and cannot pass by keeping the one it had.
    field.setText("hello");
    call("SaveSystem.ImportPlayer2", "0");
    call("SaveSystem.ConfirmImport");
    EXPECT_EQ(message.color(), Color::parseHtml(Settings().text("saveErrorColor")));
    field.setText(saves().codec().encode(withCash(7)));
    call("SaveSystem.ImportPlayer2", "0");
    call("SaveSystem.ConfirmImport");
    EXPECT_EQ(message.text(), "Save imported.");
    EXPECT_EQ(message.color(), Color::parseHtml(Settings().text("saveDoneColor")));
    // Guards the settings themselves: with the same value for both colours the two checks above
    // would pass and the player would see no difference.
    EXPECT_NE(message.color(), Color::parseHtml(Settings().text("saveErrorColor")));
}

TEST_F(SavedGame, AGoodImportIsLiveAtOnceAndSurvivesThePeriodicSaves) {
    startGame();
    base().Data.Cash = BigAmount(555);
    frames(31);
    PlayerData pasted = withCash(9000);
    pasted.Level = 12;
    const std::string text = saves().codec().encode(pasted);
    // Blanks and line ends picked up while copying are dropped. The file checked below holds the
    // bare text and one line end.
    element<InputField>("SaveSystem.importValue").setText("\n  " + text + " \r\n");
    call("SaveSystem.ImportPlayer2", "0");
    call("SaveSystem.ConfirmImport");
    EXPECT_EQ(element<Label>("SaveSystem.importMessage").text(), "Save imported.");
    EXPECT_EQ(file(mainFile), text + "\n");
    EXPECT_EQ(base().Data.Cash, BigAmount(9000));
    EXPECT_EQ(base().Data.Level, 12);
    // The periodic saves write the live game. If the import had changed the file alone, the next
    // save would put the old Cash of 555 back; after five saves both slots must hold 9000.
    frames(31 * 5);
    EXPECT_EQ(cashIn(mainFile), 9000);
    EXPECT_EQ(cashIn(backupFile), 9000);
}

TEST_F(SavedGame, AnImportedGamesUnlocksShowAtOnce) {
    startGame();
    PlayerData pasted = withCash(6000);
    // An unlock value of 2 is what the shop treats as unlocked. The panels must follow the import
    // itself, as no frame is run before they are checked.
    pasted.gpu(1, 2).unlock = 2;
    element<InputField>("SaveSystem.importValue").setText(saves().codec().encode(pasted));
    call("SaveSystem.ImportPlayer2", "0");
    call("SaveSystem.ConfirmImport");
    // The row of the kind it unlocked shows and its unlock button is gone: no second payment.
    EXPECT_TRUE(element<Panel>("UnlockProduct.GPUP2").shown());
    EXPECT_FALSE(element<Button>("UnlockProduct.UnlockGPUP2").shown());
    EXPECT_FALSE(element<Panel>("UnlockProduct.GPUP3").shown());
}

TEST_F(SavedGame, AnImportedGamesDoublingsShowAsOwnedAtOnce) {
    startGame();
    PlayerData pasted = withCash(6000);
    // Only this doubling is marked as owned, so the label of the other one must stay hidden.
    pasted.mining2x = 2;
    element<InputField>("SaveSystem.importValue").setText(saves().codec().encode(pasted));
    call("SaveSystem.ImportPlayer2", "0");
    call("SaveSystem.ConfirmImport");
    EXPECT_TRUE(element<Label>("StoreUp.Mining2xOwned").shown());
    EXPECT_FALSE(element<Label>("StoreUp.Exp2xOwned").shown());
}

// Values that play never makes, validly encrypted: refused as a damaged record wherever a record
// comes in. The rest of each row's kind stays valid.
struct HostileValue {
    const char* field;
    FieldValue value;
    bool refused;
    // When set, the save carries the amount's mantissa with this exponent in place of its own: one
    // no amount can hold.
    std::optional<int64_t> savedExponent = std::nullopt;
};

// The refused rows are negative counts and amounts that cannot be negative, and exponents outside
// the limit. The accepted ones mark the border: an exponent of 2^62 - 1 passes on either side and
// one further is refused, and timers, levels and TotalEnergy may be negative.
const std::vector<HostileValue>& hostileValues() {
    static const std::vector<HostileValue> rows = {
        {"GPU1Num", int32_t{-1}, true},
        {"GPU10NumA7", std::numeric_limits<int32_t>::min(), true},
        {"Energy3NumA4", int32_t{-1}, true},
        {"BTC", BigAmount(-0.001), true},
        {"Cash", BigAmount(-500), true},
        {"Diamond", BigAmount(-1), true},
        {"SlotLimit", BigAmount(-1), true},
        // Past 2^62 - 1 either way, where the arithmetic stops.
        // (The exponent 123456789 marks the amount in the record's bytes.)
        {"Cash", BigAmount::fromParts(1.5, 123'456'789), true, 9'000'000'000'000'000'000},
        {"RebirthIncome", BigAmount::fromParts(1, 123'456'789), true, -4'611'686'018'427'387'904},
        {"TargetXp", BigAmount::fromParts(9.5, 123'456'789), true, 4'611'686'018'427'387'904},
        // Valid, however odd:
        {"GPU10NumA7", std::numeric_limits<int32_t>::max(), false},
        {"Cash", BigAmount::fromParts(9.999999999999998, 4'611'686'018'427'387'903), false},
        {"BTCPerSecond", BigAmount::fromParts(2.0, -4'611'686'018'427'387'903), false},
        {"Rebirthprice", BigAmount::fromParts(7.2, 1'000'002), false},  // months of greedy play
        {"TotalEnergy", BigAmount(-3), false},
        {"Mining2xTimer", -0.25f, false},
        {"gameSpeedTimer", -3.0f, false},
        {"Huge30xTimer", std::numeric_limits<float>::max(), false},
        {"unlockgpup3A2", int32_t{0}, false},
        {"unlockgpup3A2", int32_t{3}, false},
        {"unlockenergyp2", int32_t{-7}, false},
        {"Mining2xAmount", int32_t{-4}, false},
        {"Level", int32_t{-1}, false},
    };
    return rows;
}

PlayerData withValue(const HostileValue& row) {
    // Cash 1234 differs from the backup's 2, so the two files can be told apart. The row's value
    // is set afterwards, as some rows set Cash itself.
    PlayerData data = withCash(1234);
    setField(data, *findPlayerField(row.field), row.value);
    return data;
}

// The save line of withValue(row), with the row's saved exponent written into the record's bytes.
std::string hostileLine(SaveFiles& s, const HostileValue& row) {
    std::vector<uint8_t> record;
    // The codec also hands out the plain record bytes, which are needed to change the exponent in
    // place. Rows without a saved exponent use the encoded line as it is.
    const std::string line = s.save.codec().encode(withValue(row), &record);
    if (!row.savedExponent)
        return line;
    const BigAmount amount = std::get<BigAmount>(row.value);
    // An amount is stored as eight bytes of mantissa followed by eight of exponent. The search
    // takes all sixteen, because the mantissa of a round number such as 1 could well turn up
    // elsewhere in the record.
    std::vector<uint8_t> stored = savekit::bytesOf(amount.mantissa());
    const std::vector<uint8_t> exponent = savekit::bytesOf(amount.exponent());
    stored.insert(stored.end(), exponent.begin(), exponent.end());
    const auto at = std::search(record.begin(), record.end(), stored.begin(), stored.end());
    EXPECT_NE(at, record.end()) << row.field;
    // The function returns a value, so GoogleTest's ASSERT macros cannot be used to leave it. This
    // return keeps the copy below from writing past the end when the bytes were not found.
    if (at == record.end())
        return line;
    const std::vector<uint8_t> written = savekit::bytesOf(*row.savedExponent);
    // Skips the mantissa and overwrites the exponent with another eight bytes, so the record keeps
    // its length and everything after the amount stays in place.
    std::copy(written.begin(), written.end(), at + 8);
    std::string text = s.saveText(record);
    text.pop_back();  // the line end
    return text;
}

TEST_F(SaveFiles, ValuesPlayNeverMakesAreADamagedRecord) {
    for (const HostileValue& row : hostileValues()) {
        SCOPED_TRACE(std::string(row.field) + " = " + fieldValueText(row.value) + " saved with exponent " +
                     std::to_string(row.savedExponent.value_or(0)));
        files = MemoryFileSystem();
        log.clear();
        SaveSystem fresh(platform, crypto, key, iv);
        const std::string text = hostileLine(*this, row) + "\n";
        files.put(mainFile, text);
        files.put(backupFile, fresh.codec().encode(withCash(2)) + "\n");

        const auto loaded = fresh.LoadPlayer("CryptoPlayerdata");
        ASSERT_TRUE(loaded);
        const FieldValue got = getField(*loaded, *findPlayerField(row.field));
        if (row.refused) {
            EXPECT_EQ(loaded->Cash, BigAmount(2)) << "the backup";
            EXPECT_EQ(file(mainFile + ".damaged-20260301T120000Z"), text);
            ASSERT_EQ(errors(), 1u);
            EXPECT_NE(log.entries().back().text.find("damaged record: field " + std::string(row.field)),
                      std::string::npos)
                << log.entries().back().text;
            // Nor is such a record ever written (an amount stops at the limit, so it cannot hold one).
            if (!row.savedExponent) {
                // Rows with a saved exponent are left out because withValue() holds the marker
                // 123456789 for them, a valid exponent that would be saved without complaint.
                EXPECT_FALSE(fresh.SavePlayer(withValue(row), "CryptoPlayerdata"));
            }
        } else {
            EXPECT_EQ(got, row.value);
            EXPECT_EQ(errors(), 0u);
        }
    }
}

TEST_F(SavedGame, AnImportOfValuesPlayNeverMakesChangesNothing) {
    startGame();
    base().Data.Cash = BigAmount(555);
    frames(31);
    for (const HostileValue& row : hostileValues()) {
        SCOPED_TRACE(std::string(row.field) + " = " + fieldValueText(row.value) + " saved with exponent " +
                     std::to_string(row.savedExponent.value_or(0)));
        // Taken anew for each row, since an accepted import rewrites the main file and the frame
        // after it may change more.
        const auto before = files.files();
        const PlayerData live = base().Data;
        element<InputField>("SaveSystem.importValue").setText(hostileLine(*this, row));
        call("SaveSystem.ImportPlayer2", "0");
        call("SaveSystem.ConfirmImport");
        if (row.refused) {
            EXPECT_EQ(element<Label>("SaveSystem.importMessage").text(), "That save text is not valid.");
            EXPECT_EQ(files.files(), before);
            EXPECT_TRUE(savekit::differences(base().Data, live).empty());
        } else {
            EXPECT_EQ(element<Label>("SaveSystem.importMessage").text(), "Save imported.");
            EXPECT_EQ(getField(base().Data, *findPlayerField(row.field)), row.value);
            frames(1);  // and the game plays on with it (the sanitizers would tell otherwise)
            // Puts the earlier game back, so the odd value of this row does not reach the next
            // one.
            base().Data = live;
        }
    }
}

TEST_F(SavedGame, ImportWithAnotherIdWritesBesideTheFolders) {
    startGame();
    const std::string text = saves().codec().encode(withCash(31));
    element<InputField>("SaveSystem.importValue").setText(text);
    call("SaveSystem.ImportPlayer2", "1");
    call("SaveSystem.ConfirmImport");
    EXPECT_EQ(file("CryptoPlayerdata.txt"), text + "\n");
    // The id "1" leads to a file outside both folders. No frame has run since the start, so no
    // periodic save has made a main file either, yet the imported game is live.
    EXPECT_FALSE(files.exists(mainFile));
    EXPECT_EQ(base().Data.Cash, BigAmount(31));
}

TEST_F(SavedGame, TheFieldsAndButtonsAreOnTheSettingsPanel) {
    startGame();
    Element& settings = element<Panel>("SceneManager.Settings");
    for (const char* address :
         {"SaveSystem.exportValue", "SaveSystem.importValue", "SaveSystem.importMessage",
          "SaveSystem.ExportPlayer2", "SaveSystem.ImportPlayer2", "SaveSystem.ClearFields"}) {
        const Element* e = host->screen()->elements().find(address);
        ASSERT_NE(e, nullptr) << address;
        const Element* up = e->parent();
        // Climbs the parents until the settings panel or the top is reached, so the element may
        // lie at any depth inside the panel. Ending at null means that it is somewhere else.
        while (up && up != &settings)
            up = up->parent();
        EXPECT_EQ(up, &settings) << address;
    }
    // The button passes this id to its handler. It is the "0" used in the import tests above, the
    // one that writes the main file.
    EXPECT_EQ(element<Button>("SaveSystem.ImportPlayer2").handlerId(), "0");
    EXPECT_EQ(element<Button>("SaveSystem.ImportPlayer2").handler(), "SaveSystem.ImportPlayer2");
}

}  // namespace
