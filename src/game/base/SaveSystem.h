// SaveSystem: the save files of the player's record, and the export and import of a save text on
// the settings panel. The record lives in "saves/CryptoPlayerdata.txt" with a second copy in
// "backups/", one encrypted line each (SaveCodec); every save also writes "OfflineTime".
//
// Loading is cheap while a file is unchanged: the last text read from each file is remembered
// with what it decoded to, and the same text is not decrypted again. The quantity-mode controller
// follows the save through changeCount(), which moves when the main file changes (a save, a
// restore, an import, a file moved aside), so it reloads twice a second, not every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/base/GameComparison.h"
#include "game/base/GameSummary.h"
#include "game/base/KeptCause.h"
#include "game/base/PlayerStore.h"
#include "game/base/SaveCodec.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"
#include "host/Platform.h"

class SaveSystem : public Controller, public PlayerStore {
public:
    static constexpr const char* saveName = "CryptoPlayerdata";
    // Saves made since the program started: every fourth goes to the backup file only. Screens
    // come and go (a restart of the game screen); the count goes on.
    static inline int32_t backUpCount = 0;

    // `crypto` outlives the save system; the key and the IV text are settings, never shown.
    SaveSystem(const Platform& platform, const Crypto& crypto, std::string encryptKey,
               std::string initVector);
    const char* name() const override { return "SaveSystem"; }
    // Removes the temporary files of writes that a crash or a kill cut short, and finishes (or
    // undoes) a replacement of the live game that one cut short, before anything is loaded.
    void Start() override;

    static std::string savePath() { return "saves/"; }
    static std::string savePathBackUP() { return "backups/"; }

    // False when the file could not be written, or the record holds a value the loader would
    // reject (a NaN timer); "OfflineTime" and the files are then left as they were.
    bool SavePlayer(const PlayerData& Data, const std::string& name);
    // The main file alone, outside the count of `backUpCount`: a press's change kept at once.
    bool SaveMainPlayer(const PlayerData& Data, const std::string& name);
    // The main file's record, else the backup's. A file that fails in any layer is renamed aside
    // ("<file>.damaged-<UTC time>"), never deleted, before a new game can overwrite it.
    std::optional<PlayerData> LoadPlayer(const std::string& name);
    bool SaveExists(const std::string& key) const;

    bool exists() const override { return SaveExists(saveName); }
    std::optional<PlayerData> load() override { return LoadPlayer(saveName); }
    void save(const PlayerData& data) override { SavePlayer(data, saveName); }
    void saveMain(const PlayerData& data) override { SaveMainPlayer(data, saveName); }
    bool nextSaveWritesMain() const override { return (backUpCount + 1) % 4 != 0; }
    uint64_t changeCount() const override { return changeCount_; }
    const PlayerData* lastSaved() const override;
    void keepAside() override;
    bool saveFailing() const override { return failing_[0] || failing_[1]; }

    // [SECTION] Games kept aside: the files a load, a new game, an import or a restore put aside,
    // so a player can bring one back. Each is listed with when and why it was put aside, and its
    // record when it reads.
    struct KeptGame {
        std::string path;  // "saves/CryptoPlayerdata.txt.import-20260301T120000Z"
        KeptCause cause;
        DateTime keptAt;  // UTC, from the file's name
        std::optional<PlayerData> record;
    };
    // Both folders' kept games, the most recent first; the two copies put aside together (the
    // same name in both folders) count as one game.
    std::vector<KeptGame> ListKeptGames();
    enum class RestoreResult { Restored, Unreadable, NotWritten };
    // Makes the kept game at `path` the live game and the main save file; the game played until
    // now is kept aside in its place first ("restore"), so nothing is lost. Unless the result
    // is Restored, the live game and the main file stay as they were. A restore cut short by a
    // kill is finished or undone at the next start, each game kept once.
    RestoreResult RestoreKeptGame(const std::string& path);
    // The live game as the comparison shows it: its record and the time of its last save.
    GameSummary liveSummary() const;
    // At most this many games stay kept aside (each is some tens of KB of the browser's few MB);
    // keeping one more removes the oldest, counted in the preference "keptGamesRemoved".
    static constexpr size_t keptGamesMax = 10;
    static constexpr const char* keptGamesRemovedKey = "keptGamesRemoved";
    // Moves on whenever a game is kept aside (or one removed), so a list on screen can follow.
    uint64_t keptChangeCount() const { return keptChanges_; }

    // [SECTION] Games from elsewhere (another device's, through the sync server)
    // The live game as its save line would be now; empty when it cannot be saved.
    std::string liveSaveText() const;
    // The record of a save text, checked as an import checks it; nothing when it would not load.
    std::optional<PlayerData> readSaveText(const std::string& text) const;
    // Makes `text` (whose record is `record`) the live game and the main file, the game played
    // until now kept aside for `cause` first; false, and nothing changed, when it cannot be written.
    bool ReplaceLiveGame(const std::string& text, PlayerData record, KeptCause cause);
    // Keeps the game of `text`, which the player did not choose, among the games kept aside.
    bool KeepGameAside(const std::string& text, KeptCause cause);

    // [SECTION] The export and import fields
    // The live record: what an import or a restore replaces and first keeps aside. Without one (a
    // save system on its own) only the files are read and written.
    PlayerData* liveRecord = nullptr;
    // Called after an import replaced the live record: what the screen set up from the old record
    // at creation (the unlocked rows) is set up again from the new one.
    std::function<void()> onImported;
    // On a game screen both are handed over at wiring.
    std::vector<std::string> unwired() const override;
    std::string objectName = saveName;
    InputField* importValue = nullptr;
    InputField* exportValue = nullptr;
    Label* importMessage = nullptr;  // beside the import field: what became of the last import
    // The message's colour after an import that worked and after one that did not.
    Color doneColor = Color::white();
    Color errorColor = Color::white();

    // The question before a valid import replaces the live game, with both games side by side.
    Panel* importConfirm = nullptr;
    GameComparison importComparison;

    static constexpr const char* importInvalidText = "That save text is not valid.";
    static constexpr const char* importFailedText = "The save could not be written.";
    static constexpr const char* importDoneText = "Save imported.";

    // Shows the main file's raw text (the backup's when the main file cannot be read).
    void ExportPlayer2();
    // Checks the pasted text: an invalid one changes nothing and says so; a valid one is shown
    // beside the live game, and ConfirmImport makes it the live record and the save file of `id`
    // (0: the saves folder, any other: the data folder itself), the live game kept aside first.
    void ImportPlayer2(int32_t id);
    void ConfirmImport();
    void ClearFields();

    static const std::vector<HandlerRow<SaveSystem>>& handlerTable();

    const SaveCodec& codec() const { return codec_; }
    // Texts actually decoded by loads so far (the others were remembered).
    int decodeCount() const { return decodeCount_; }

private:
    // A file's last text and what it decodes to; a text this program saved keeps the serialised
    // record inside it instead, read only when a load asks (no decryption needed).
    struct Remembered {
        std::string text;
        std::optional<DecodedSave> decoded;
        std::vector<uint8_t> record;
    };
    // The folders are there and the record is one the loader would take back.
    bool readyToSave(const PlayerData& Data);
    // One save into the backup folder or the saves folder, and "OfflineTime" after it.
    bool writeSave(const PlayerData& Data, const std::string& name, bool toBackup);
    DecodedSave readSave(const std::string& path);
    std::string keepAside(const std::string& path, KeptCause cause = KeptCause::Damaged);
    // A free name to keep `path` aside under: "<path>.<cause>-<UTC time>", then "-2", "-3", ...
    std::string asideName(const std::string& path, KeptCause cause) const;
    // Makes the file `from` of the saves folder the main file, the game played until now kept
    // aside for `cause` first; false (and the files as they were) when it cannot be written.
    bool replaceMainFile(const std::string& from, KeptCause cause);
    // The end of a replacement: `from` becomes the main file and its backup copy the backup.
    bool moveIntoPlace(const std::string& from);
    // At start: finishes a replacement that a kill cut short once the game played until then was
    // aside, and undoes it before that.
    void finishCutReplacement();
    void makeLive(PlayerData record);
    // `text` written beside the main file, then swapped in with the game played until now kept
    // aside for `cause`.
    bool replaceWithText(const std::string& text, KeptCause cause);
    // After a game was kept aside: removes the oldest kept games past keptGamesMax (both copies of
    // a pair), and moves keptChangeCount on.
    void pruneKeptGames();
    void importNow();
    void sayImport(const char* text, bool worked);
    void logErrorOnce(const std::string& text);

    Platform platform_;
    SaveCodec codec_;
    std::map<std::string, Remembered> remembered_;
    // The record of the last save that moved changeCount_, and the count it moved it to.
    struct Saved {
        uint64_t change = 0;
        PlayerData record;
    };
    std::optional<Saved> lastSaved_;
    struct PendingImport {
        std::string text;
        PlayerData record;
        int32_t id = 0;
    };
    std::optional<PendingImport> pendingImport_;
    int decodeCount_ = 0;
    uint64_t changeCount_ = 0;
    uint64_t keptChanges_ = 0;
    std::string lastError_;
    // Whether the last write to the main file [0] and to the backup [1] failed: the player is
    // told until each has been written again.
    bool failing_[2] = {false, false};
};
