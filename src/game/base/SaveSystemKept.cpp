// SaveSystem's games kept aside: finding the files a load or a reset renamed aside, and bringing
// one back as the live game.
#include <algorithm>
#include <cctype>
#include <map>

#include "game/base/BaseSystem.h"
#include "game/base/RecordFormat.h"
#include "game/base/SaveSystem.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/WallClock.h"

namespace {

// "20260301T120000Z" back to a time; nothing for any other text.
std::optional<DateTime> parseCompactTime(const std::string& text) {
    if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z')
        return std::nullopt;
    for (size_t i = 0; i < 15; ++i) {
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
    }
    return DateTime::parseIso8601(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2) +
                                  "T" + text.substr(9, 2) + ":" + text.substr(11, 2) + ":" +
                                  text.substr(13, 2) + "Z");
}

// The cause and time in a kept file's name ("CryptoPlayerdata.txt.import-20260301T120000Z-2").
std::optional<std::pair<KeptCause, DateTime>> parseKeptName(const std::string& name,
                                                            const std::string& saveFile) {
    if (!name.starts_with(saveFile + "."))
        return std::nullopt;
    const std::string rest = name.substr(saveFile.size() + 1);
    const size_t dash = rest.find('-');
    const auto cause = dash == std::string::npos ? std::nullopt : keptCauseOfWord(rest.substr(0, dash));
    if (!cause)
        return std::nullopt;
    const std::string stamp = rest.substr(dash + 1, 16);
    const std::string tail = rest.size() > dash + 1 + 16 ? rest.substr(dash + 1 + 16) : "";
    const bool tailOk = tail.empty() || (tail.size() > 1 && tail[0] == '-' &&
                                         std::all_of(tail.begin() + 1, tail.end(), [](char c) {
                                             return std::isdigit(static_cast<unsigned char>(c));
                                         }));
    if (const auto when = parseCompactTime(stamp); when && tailOk)
        return std::make_pair(*cause, *when);
    return std::nullopt;
}

const std::string saveFile = std::string(SaveSystem::saveName) + ".txt";

// A kept game's file in one of the two save folders, by a name this game gives.
bool isKeptFile(const std::string& path) {
    for (const std::string& folder : {SaveSystem::savePath(), SaveSystem::savePathBackUP()}) {
        if (path.starts_with(folder) && path.find('/', folder.size()) == std::string::npos &&
            parseKeptName(path.substr(folder.size()), saveFile))
            return true;
    }
    return false;
}

// The file a replacement is to make the main file and the name the game played until then goes
// aside under, one a line, written before either moves: a kill in between leaves it behind, so
// the next start can tell how far the replacement went.
std::string journalFile() {
    return SaveSystem::savePath() + saveFile + ".replacing";
}

// Where an import's text waits to be swapped in.
std::string arrivingFile() {
    return SaveSystem::savePath() + saveFile + ".arriving";
}

}  // namespace

std::vector<SaveSystem::KeptGame> SaveSystem::ListKeptGames() {
    std::vector<KeptGame> out;
    for (const std::string& folder : {savePath(), savePathBackUP()}) {
        for (const FileEntry& entry : platform_.files.listFiles(folder)) {
            const auto kept = parseKeptName(entry.name, saveFile);
            if (!kept)
                continue;
            KeptGame game{folder + entry.name, kept->first, kept->second, std::nullopt};
            // A file too large to be a save is listed, never read.
            if (entry.size <= SaveCodec::maxTextBytes) {
                if (const auto text = platform_.files.readFile(game.path))
                    game.record = codec_.decode(*text).record;
            }
            out.push_back(std::move(game));
        }
    }
    // A reset or a failed load puts both copies aside at once, under the same name: the pair is
    // one game, listed by its main copy unless only the backup copy reads.
    std::vector<KeptGame> games;
    for (KeptGame& game : out) {
        if (!game.path.starts_with(savePathBackUP())) {
            games.push_back(std::move(game));
            continue;
        }
        const std::string mainCopy = savePath() + game.path.substr(savePathBackUP().size());
        auto main =
            std::find_if(games.begin(), games.end(), [&](const KeptGame& g) { return g.path == mainCopy; });
        if (main == games.end())
            games.push_back(std::move(game));
        else if (!main->record && game.record)
            *main = std::move(game);
    }
    out = std::move(games);
    std::stable_sort(out.begin(), out.end(), [](const KeptGame& a, const KeptGame& b) {
        return a.keptAt != b.keptAt ? a.keptAt > b.keptAt : a.path > b.path;
    });
    return out;
}

void SaveSystem::pruneKeptGames() {
    ++keptChanges_;
    FileSystem& files = platform_.files;
    // By name alone (no file is read): the two copies of a pair share a name and count as one.
    std::map<std::string, DateTime> kept;
    for (const std::string& folder : {savePath(), savePathBackUP()}) {
        for (const FileEntry& entry : files.listFiles(folder)) {
            if (const auto parsed = parseKeptName(entry.name, saveFile))
                kept.emplace(entry.name, parsed->second);
        }
    }
    if (kept.size() <= keptGamesMax)
        return;
    std::vector<std::pair<std::string, DateTime>> byAge(kept.begin(), kept.end());
    std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first > b.first;
    });
    int64_t removed = 0;
    for (size_t i = keptGamesMax; i < byAge.size(); ++i) {
        for (const std::string& folder : {savePath(), savePathBackUP()}) {
            const std::string path = folder + byAge[i].first;
            if (files.exists(path) && files.remove(path))
                platform_.log.info("save: removed the oldest kept game " + path + " to keep at most " +
                                   std::to_string(keptGamesMax));
        }
        ++removed;
    }
    Preferences& prefs = platform_.preferences;
    const int64_t before = prefs.hasKey(keptGamesRemovedKey) ? prefs.getInt(keptGamesRemovedKey) : 0;
    prefs.setInt(keptGamesRemovedKey, static_cast<int32_t>(before + removed));
}

SaveSystem::RestoreResult SaveSystem::RestoreKeptGame(const std::string& path) {
    FileSystem& files = platform_.files;
    // Only a kept game of the two save folders, by a name this game gave it.
    std::optional<FileEntry> entry;
    for (const std::string& folder : {savePath(), savePathBackUP()}) {
        if (!path.starts_with(folder))
            continue;
        for (const FileEntry& e : files.listFiles(folder)) {
            if (folder + e.name == path && parseKeptName(e.name, saveFile))
                entry = e;
        }
    }
    if (!entry || entry->size > SaveCodec::maxTextBytes)
        return RestoreResult::Unreadable;
    const auto text = files.readFile(path);
    DecodedSave decoded = text ? codec_.decode(*text) : DecodedSave{};
    if (!decoded.record)
        return RestoreResult::Unreadable;
    if (!replaceMainFile(path, KeptCause::Restore))
        return RestoreResult::NotWritten;
    makeLive(std::move(*decoded.record));
    return RestoreResult::Restored;
}

bool SaveSystem::replaceMainFile(const std::string& from, KeptCause cause) {
    FileSystem& files = platform_.files;
    const std::string mainFile = savePath() + saveFile;
    if (!files.createDirectories(savePath()))
        return false;
    const std::string aside = asideName(mainFile, cause);
    if (!files.writeFileAtomic(journalFile(), from + "\n" + aside + "\n"))
        return false;
    auto giveUp = [&] {
        files.remove(journalFile());
        return false;
    };
    // The game played until now goes aside first: the live record when it can be saved, else the
    // main file as it stands.
    enum class Aside { None, Written, Moved } putAside = Aside::None;
    if (baseSystem && RecordFormat::invalidValue(baseSystem->Data).empty()) {
        const std::string line = codec_.encode(baseSystem->Data);
        if (line.empty() || !files.writeFileAtomic(aside, line + "\n"))
            return giveUp();
        putAside = Aside::Written;
    } else if (files.exists(mainFile)) {
        if (!files.rename(mainFile, aside))
            return giveUp();
        putAside = Aside::Moved;
        remembered_.erase(mainFile);
        ++changeCount_;
    }
    if (!moveIntoPlace(from)) {
        if (putAside == Aside::Moved)
            files.rename(aside, mainFile);
        else if (putAside == Aside::Written)
            files.remove(aside);
        return giveUp();
    }
    files.remove(journalFile());
    platform_.log.info("save: " + from + " is the main file now" +
                       (putAside == Aside::None ? "" : "; kept the game played until then as " + aside));
    pruneKeptGames();
    return true;
}

bool SaveSystem::moveIntoPlace(const std::string& from) {
    FileSystem& files = platform_.files;
    const std::string mainFile = savePath() + saveFile;
    if (files.exists(from)) {
        if (!files.rename(from, mainFile))
            return false;
        remembered_.erase(mainFile);
        remembered_.erase(from);
        ++changeCount_;
    }
    // Its backup copy, put aside with it, becomes the backup again (the backup there now is an
    // older copy of the game just kept aside); left where it is if that fails.
    const std::string backupFile = savePathBackUP() + saveFile;
    if (from.starts_with(savePath())) {
        const std::string backupCopy = savePathBackUP() + from.substr(savePath().size());
        if (files.exists(backupCopy) && files.rename(backupCopy, backupFile))
            remembered_.erase(backupFile);
    }
    return true;
}

void SaveSystem::finishCutReplacement() {
    FileSystem& files = platform_.files;
    const auto journal = files.readFile(journalFile());
    if (!journal) {
        // An import's text written just before a kill, never swapped in.
        if (files.exists(arrivingFile()))
            files.remove(arrivingFile());
        return;
    }
    const size_t end = journal->find('\n');
    const std::string from = journal->substr(0, end);
    const std::string aside =
        end == std::string::npos ? "" : journal->substr(end + 1, journal->find('\n', end + 1) - end - 1);
    auto done = [&](const std::string& what) {
        files.remove(journalFile());
        if (files.exists(arrivingFile()))
            files.remove(arrivingFile());
        platform_.log.info("save: a replacement of the game was cut short: " + what);
    };
    if (!(from == arrivingFile() || isKeptFile(from)) || !isKeptFile(aside) || !aside.starts_with(savePath()))
        return done("its note does not read, so nothing was moved");
    if (files.exists(from) && !files.exists(aside))
        return done("the game played until then had not gone aside, so it stays the game");
    if (!moveIntoPlace(from)) {
        platform_.log.error("save: cannot finish the replacement of the game by " + from +
                            "; tried again at the next start");
        return;
    }
    done(from + " is the main file now; the game played until then is kept as " + aside);
}
