/*
 * Keeps a player record in a main file and a backup file, and swaps it for an imported one on
 * request. A save is checked by readyToSave, then encoded and written by writeSave; a load goes
 * through readSave, for the main file first and for the backup if that yields no record. Saves and
 * loads share remembered_, which spares decoding a known text again, and changeCount_, which tells
 * followers to reload. An import takes two calls: ImportPlayer2 decodes the text into
 * pendingImport_, and ConfirmImport writes it and then replaces the live record.
 */
#include "game/base/SaveSystem.h"

#include <cerrno>
#include <cstdlib>

#include "game/base/CryptoMethods.h"
#include "game/base/GameComparison.h"
#include "game/base/OfflineTime.h"
#include "game/base/PlayerData.h"
#include "game/base/RecordFormat.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/WallClock.h"

namespace {

// The folder brings its own trailing slash, so an empty folder names a file directly in the data
// folder.
std::string fileOf(const std::string& folder, const std::string& name) {
    return folder + name + ".txt";
}

// Text of nothing but blanks gives an empty string. Once one other character is found, the search
// from the end must find one too: for " ab\n" first is 1 and the last is 2, so two characters are
// kept.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// "20260301T120000Z": a UTC time for a file name.
std::string compactTime(DateTime utc) {
    // The part below a whole second is cut off, so two times within one second give the same text;
    // asideName tells such files apart by a number.
    const DateTime whole{utc.ticks - utc.ticks % DateTime::ticksPerSecond};
    std::string out;
    for (char c : whole.toIso8601()) {
        // Colons are not allowed in Windows file names.
        if (c != '-' && c != ':')
            out += c;
    }
    return out;
}

}  // namespace

SaveSystem::SaveSystem(const Platform& platform, const Crypto& crypto, std::string encryptKey,
                       std::string initVector)
    : platform_(platform), codec_(crypto, std::move(encryptKey), std::move(initVector)) {}

void SaveSystem::Start() {
    // Every folder the game writes into: the two save folders, and the data folder itself (an
    // import of another id, and the preferences where they are a file there).
    for (const std::string& folder : {savePath(), savePathBackUP(), std::string()})
        platform_.files.removeStaleTemporaries(folder);
    finishCutReplacement();
}

bool SaveSystem::SaveExists(const std::string& key) const {
    return platform_.files.exists(fileOf(savePath(), key));
}

bool SaveSystem::SavePlayer(const PlayerData& Data, const std::string& name) {
    if (!readyToSave(Data))
        return false;
    // Counted only once the record is ready, but before the write, so a write that fails has still
    // used its turn. From 0, the saves numbered 1, 2 and 3 go to the main file and number 4 to the
    // backup.
    ++backUpCount;
    return writeSave(Data, name, backUpCount % 4 == 0);
}

bool SaveSystem::SaveMainPlayer(const PlayerData& Data, const std::string& name) {
    return readyToSave(Data) && writeSave(Data, name, false);
}

// A failure here stops a write to either file, so both flags are set. Only writeSave clears them,
// one file at a time: after such a failure saveFailing() stays true until a main save and a backup
// save have both worked.
bool SaveSystem::readyToSave(const PlayerData& Data) {
    FileSystem& files = platform_.files;
    if (!files.createDirectories(savePath()) || !files.createDirectories(savePathBackUP())) {
        failing_[0] = failing_[1] = true;
        logErrorOnce("save: cannot create the save folders in " + files.describe(""));
        return false;
    }
    // A record the loader would reject must not replace a good save.
    const std::string invalid = RecordFormat::invalidValue(Data);
    if (!invalid.empty()) {
        failing_[0] = failing_[1] = true;
        logErrorOnce("save: not saved, as it could not be loaded again: " + invalid);
        return false;
    }
    return true;
}

// The flag toBackup doubles as the index into failing_: false is 0, the main file, and true is 1,
// the backup. On failure it returns before the remembered text, changeCount_ or the offline time
// is touched, so they still describe the last good save. A text over maxTextBytes is not
// remembered as readable, which leaves the verdict on it to the decoder.
bool SaveSystem::writeSave(const PlayerData& Data, const std::string& name, bool toBackup) {
    FileSystem& files = platform_.files;
    const std::string path = fileOf(toBackup ? savePathBackUP() : savePath(), name);
    std::vector<uint8_t> record;
    const std::string line = codec_.encode(Data, &record);
    // Made once for the file and what is remembered of it: tens of kilobytes, twice a second.
    std::string text = line + "\n";
    if (line.empty() || !files.writeFileAtomic(path, text)) {
        failing_[toBackup] = true;
        logErrorOnce("save: cannot write " + files.describe(path));
        return false;
    }
    failing_[toBackup] = false;
    // The next load of this text reads the record it carries without decrypting it again: on the
    // web the cipher runs in JavaScript, and the quantity controller loads after every save.
    if (text.size() <= SaveCodec::maxTextBytes)
        remembered_[path] = Remembered{std::move(text), std::nullopt, std::move(record)};
    // A working save ends the run of repeated errors, so the same fault is logged again if it
    // comes back.
    lastError_.clear();
    // What load() gives changes with the main file, or with the backup while there is no main file.
    if (path == fileOf(savePath(), saveName) ||
        (name == saveName && toBackup && !files.exists(fileOf(savePath(), saveName)))) {
        ++changeCount_;
        if (lastSaved_)
            lastSaved_->record = Data;  // assigned in place: no new record's worth of allocations
        else
            lastSaved_ = Saved{0, Data};
        // Ties the stored record to this move of the count. Any later move, such as a file put
        // aside, makes the two numbers differ and lastSaved() returns null.
        lastSaved_->change = changeCount_;
    }
    // Reached only after the file is written, so a failed save does not move the offline time
    // forward.
    platform_.preferences.setString(OfflineTime::key, OfflineTime::textNow(platform_.clock));
    return true;
}

// The pointer leads into lastSaved_, whose record a later save overwrites in place, so a caller
// that needs the old values must copy them.
const PlayerData* SaveSystem::lastSaved() const {
    return lastSaved_ && lastSaved_->change == changeCount_ ? &lastSaved_->record : nullptr;
}

// The file is read on each call and its whole text compared with the remembered one, so a file
// changed from outside is noticed; only the decoding is saved.
DecodedSave SaveSystem::readSave(const std::string& path) {
    const auto text = platform_.files.readFile(path);
    if (!text) {
        DecodedSave missing;
        missing.failedLayer = SaveLayer::Outer;
        missing.error = platform_.files.exists(path) ? platform_.files.unreadableReason(path) : "missing";
        return missing;
    }
    auto memo = remembered_.find(path);
    if (memo != remembered_.end() && memo->second.text == *text) {
        // First load of a text written by writeSave: only the record layer is read, yet it counts
        // as a decode. The bytes are then dropped, as the decoded result answers from here on.
        if (!memo->second.decoded) {
            ++decodeCount_;
            memo->second.decoded = SaveCodec::decodeRecord(memo->second.record);
            memo->second.record.clear();
        }
        return *memo->second.decoded;
    }
    ++decodeCount_;
    DecodedSave decoded = codec_.decode(*text);
    // Failures are remembered as well, so an unchanged damaged text is not decrypted again.
    remembered_[path] = Remembered{*text, decoded, {}};
    return decoded;
}

std::optional<PlayerData> SaveSystem::LoadPlayer(const std::string& name) {
    // Reading needs no folders: a missing one is a missing file. Loads come often (a restart, the
    // quantity controller after each save), and on the web each folder made is a storage write.
    FileSystem& files = platform_.files;
    const std::string mainFile = fileOf(savePath(), name);
    DecodedSave main = readSave(mainFile);
    if (main.record)
        return main.record;

    const std::string backupFile = fileOf(savePathBackUP(), name);
    DecodedSave backup = readSave(backupFile);
    // Both are asked before keepAside renames anything. They separate a file that is there but
    // does not load, which must be kept, from one that never existed.
    const bool mainThere = files.exists(mainFile);
    const bool backupThere = files.exists(backupFile);
    if (backup.record) {
        // The damaged main file has to leave its name before the backup's text is written under
        // that name.
        std::string aside = mainThere ? "; kept it aside as " + keepAside(mainFile) : "";
        // The backup becomes the main file again: with no main file the next start would see no
        // save at all and begin a new game over the good backup.
        const auto backupText = files.readFile(backupFile);
        const bool restored =
            backupText && files.createDirectories(savePath()) && files.writeFileAtomic(mainFile, *backupText);
        // A main file that was simply missing had no rename to move the count, so the restore
        // moves it itself.
        if (restored && name == saveName)
            ++changeCount_;
        logErrorOnce("save: " + mainFile + ": " + main.error + aside + "; loaded " + backupFile +
                     (restored ? " and wrote it back as the main file" : ""));
        // The record is good even when writing it back failed, so the player still gets the game.
        return backup.record;
    }
    // Neither file exists: an ordinary first start, with nothing to log or keep.
    if (!mainThere && !backupThere)
        return std::nullopt;

    std::string message = "save: no game could be loaded: " + mainFile + ": " + main.error + "; " +
                          backupFile + ": " + backup.error + ";";
    if (mainThere)
        message += " kept " + mainFile + " aside as " + keepAside(mainFile) + ";";
    if (backupThere)
        message += " kept " + backupFile + " aside as " + keepAside(backupFile) + ";";
    logErrorOnce(message + " a new game starts");
    pruneKeptGames();
    return std::nullopt;
}

void SaveSystem::keepAside() {
    for (const std::string& folder : {savePath(), savePathBackUP()}) {
        const std::string path = fileOf(folder, saveName);
        // The rename happens while the log line is built, so the keepAside call must stay even if
        // the message goes.
        if (platform_.files.exists(path))
            platform_.log.info("save: a new game replaces the saved one; kept " + path + " aside as " +
                               keepAside(path, KeptCause::NewGame));
    }
    // Pruned once, after both renames, so both copies of the game are under their kept names by
    // then.
    pruneKeptGames();
}

std::string SaveSystem::asideName(const std::string& path, KeptCause cause) const {
    const std::string stem = path + "." + keptCause(cause).word + "-" + compactTime(platform_.clock.utcNow());
    std::string aside = stem;
    // Numbering starts at 2 because the plain name counts as the first: a second game kept in the
    // same second ends in "-2".
    for (int n = 2; platform_.files.exists(aside); ++n)
        aside = stem + "-" + std::to_string(n);
    return aside;
}

// The result is meant for a message: on failure it is an explanation, not a path. On success the
// remembered text is dropped, as the old name no longer holds it, and the count moves for a backup
// file as well.
std::string SaveSystem::keepAside(const std::string& path, KeptCause cause) {
    const std::string aside = asideName(path, cause);
    if (!platform_.files.rename(path, aside))
        return "(failed: the file stays where it is)";
    remembered_.erase(path);
    ++changeCount_;
    return aside;
}

// Only the latest text is compared, so two different errors taking turns are each logged every
// time.
void SaveSystem::logErrorOnce(const std::string& text) {
    // A full disk or a lost file would say the same thing twice a second.
    if (text == lastError_)
        return;
    lastError_ = text;
    platform_.log.error(text);
}

// Works on objectName, not saveName. Without a main file nothing is shown, even if a backup
// exists; the backup steps in only when the main file is there but cannot be read.
void SaveSystem::ExportPlayer2() {
    FileSystem& files = platform_.files;
    const std::string mainFile = fileOf(savePath(), objectName);
    if (!files.exists(mainFile))
        return;
    auto text = files.readFile(mainFile);
    if (!text)
        text = files.readFile(fileOf(savePathBackUP(), objectName));
    if (text && exportValue)
        exportValue->setText(*text);
}

void SaveSystem::ImportPlayer2(int32_t id) {
    const std::string text = importValue ? trimmed(importValue->text()) : std::string();
    DecodedSave decoded = codec_.decode(text);
    if (!decoded.record) {
        // An earlier valid text still waiting is dropped too, so a later ConfirmImport cannot
        // bring in a game other than the one last pasted.
        pendingImport_.reset();
        if (importConfirm)
            importConfirm->setShown(false);
        sayImport(importInvalidText, false);
        return;
    }
    // The trimmed text is kept beside its record because the file gets that text as it was pasted,
    // not a new encoding.
    pendingImport_ = PendingImport{text, std::move(*decoded.record), id};
    importComparison.show(liveSummary(), GameSummary::of(pendingImport_->record), platform_.clock);
    if (importConfirm)
        importConfirm->setShown(true);
}

void SaveSystem::ConfirmImport() {
    // Only while the question is up: closing it drops the import.
    if (!pendingImport_ || (importConfirm && !importConfirm->shown()))
        return;
    if (importConfirm)
        importConfirm->setShown(false);
    // importNow works on pendingImport_ by reference and moves the record out of it, so the reset
    // must come after. A failed write also ends in the reset, and the text then has to be imported
    // again.
    importNow();
    pendingImport_.reset();
}

void SaveSystem::importNow() {
    PendingImport& incoming = *pendingImport_;
    FileSystem& files = platform_.files;
    const std::string mainFile = fileOf(savePath(), saveName);
    bool written = false;
    // Only id 0 under the default name targets the game's own main file. With id 3, for example,
    // the folder is empty and the text goes to "CryptoPlayerdata.txt" in the data folder itself.
    if (incoming.id == 0 && objectName == saveName) {
        written = replaceWithText(incoming.text, KeptCause::Import);
    } else {
        // Another file than the game's own: the live game goes aside, as the next save replaces it.
        const std::string folder = incoming.id == 0 ? savePath() : std::string();
        const std::string aside = asideName(mainFile, KeptCause::Import);
        // The record in memory may be newer than the file, so it is encoded afresh; the main
        // file's text serves when there is no live record or it does not encode.
        const std::string line = liveRecord ? codec_.encode(*liveRecord) : std::string();
        const std::string live = line.empty() ? files.readFile(mainFile).value_or("") : line + "\n";
        // Each step runs only if the one before it worked: the live game's copy is on disk before
        // the imported text is written. An empty live text means there is nothing to keep.
        written =
            (folder.empty() || files.createDirectories(folder)) &&
            (live.empty() || (files.createDirectories(savePath()) && files.writeFileAtomic(aside, live))) &&
            files.writeFileAtomic(fileOf(folder, objectName), incoming.text + "\n");
        if (written)
            pruneKeptGames();
    }
    if (!written) {
        sayImport(importFailedText, false);
        return;
    }
    // The live record changes only after the files are written, so a failed import leaves the
    // running game as it was.
    makeLive(std::move(incoming.record));
    sayImport(importDoneText, true);
}

bool SaveSystem::replaceWithText(const std::string& text, KeptCause cause) {
    FileSystem& files = platform_.files;
    // Written beside the main file first, then swapped in with the live game kept aside.
    const std::string arriving = fileOf(savePath(), saveName) + ".arriving";
    // The main file is not touched until the whole new text is on disk under the arriving name.
    const bool written = files.createDirectories(savePath()) &&
                         files.writeFileAtomic(arriving, text + "\n") && replaceMainFile(arriving, cause);
    if (!written)
        files.remove(arriving);
    return written;
}

// The line comes without the line end that the save files carry.
std::string SaveSystem::liveSaveText() const {
    if (!liveRecord || !RecordFormat::invalidValue(*liveRecord).empty())
        return {};
    return codec_.encode(*liveRecord);
}

std::optional<PlayerData> SaveSystem::readSaveText(const std::string& text) const {
    // Measured before trimming, so surrounding blanks count towards the limit.
    if (text.size() > SaveCodec::maxTextBytes)
        return std::nullopt;
    return codec_.decode(trimmed(text)).record;
}

// The text and the record must be the same game. This is not checked here: a mismatch would put
// one game in the file and another on screen.
bool SaveSystem::ReplaceLiveGame(const std::string& text, PlayerData record, KeptCause cause) {
    if (!replaceWithText(trimmed(text), cause))
        return false;
    makeLive(std::move(record));
    return true;
}

// The text is written without being decoded, and the live record, the main file and changeCount_
// stay untouched.
bool SaveSystem::KeepGameAside(const std::string& text, KeptCause cause) {
    FileSystem& files = platform_.files;
    const std::string aside = asideName(fileOf(savePath(), saveName), cause);
    if (!files.createDirectories(savePath()) || !files.writeFileAtomic(aside, trimmed(text) + "\n"))
        return false;
    platform_.log.info("save: kept a game that was not chosen as " + aside);
    pruneKeptGames();
    return true;
}

void SaveSystem::sayImport(const char* text, bool worked) {
    if (!importMessage)
        return;
    importMessage->setText(text);
    importMessage->setColor(worked ? doneColor : errorColor);
}

std::vector<std::string> SaveSystem::unwired() const {
    std::vector<std::string> missing;
    if (!liveRecord)
        missing.push_back("liveRecord");
    if (!onImported)
        missing.push_back("onImported");
    return missing;
}

// Without a live record the summary is that of a default PlayerData; without a stored offline time
// it gets no save time.
GameSummary SaveSystem::liveSummary() const {
    const auto saved = platform_.preferences.hasKey(OfflineTime::key)
                           ? OfflineTime::parse(platform_.preferences.getString(OfflineTime::key))
                           : std::nullopt;
    return GameSummary::of(liveRecord ? *liveRecord : PlayerData(), saved);
}

// The record is assigned into the existing object, so pointers to it stay valid. The notation
// setting is a separate static copy and has to follow it, and onImported runs last so that it sees
// both in their new state.
void SaveSystem::makeLive(PlayerData record) {
    if (liveRecord) {
        *liveRecord = std::move(record);
        CryptoMethods::CryptoNotationSettings = liveRecord->cryptonotationType;
    }
    if (onImported)
        onImported();
}

// Clears only the texts. An import waiting for confirmation holds its own copy and is not dropped.
void SaveSystem::ClearFields() {
    if (exportValue)
        exportValue->setText("");
    if (importValue)
        importValue->setText("");
    if (importMessage)
        importMessage->setText("");
}

const std::vector<HandlerRow<SaveSystem>>& SaveSystem::handlerTable() {
    using S = SaveSystem;
    static const std::vector<HandlerRow<S>> table = {
        plainHandler("ExportPlayer2", &S::ExportPlayer2),
        plainHandler("ClearFields", &S::ClearFields),
        plainHandler("ConfirmImport", &S::ConfirmImport),
        // The id is the number set with the button; a text that is not a 32-bit integer does nothing.
        textHandler<S>("ImportPlayer2",
                       [](S& save, const std::string& id) {
                           // An empty text would otherwise parse as 0 and start an import into the
                           // saves folder.
                           if (id.empty())
                               return;
                           char* end = nullptr;
                           // strtol reports overflow through errno but never resets it, so an
                           // older error would look like a failure here.
                           errno = 0;
                           const long value = std::strtol(id.c_str(), &end, 10);
                           // "12a" stops at the "a" and is refused. "3000000000" fails the range
                           // check where long has 64 bits and sets errno where it has 32.
                           if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
                               return;
                           save.ImportPlayer2(static_cast<int32_t>(value));
                       }),
    };
    return table;
}
