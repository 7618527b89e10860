// SaveSystem's games kept aside: finding the files a load or a reset renamed aside, and bringing
// one back as the live game.
#include <algorithm>
#include <cctype>

#include "game/base/BaseSystem.h"
#include "game/base/RecordFormat.h"
#include "game/base/SaveSystem.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/WallClock.h"

namespace {

const char* const keptReasons[] = {"damaged", "replaced"};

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

// The reason and time in a kept file's name ("CryptoPlayerdata.txt.replaced-20260301T120000Z-2").
std::optional<std::pair<std::string, DateTime>> parseKeptName(const std::string& name,
                                                              const std::string& saveFile) {
    if (!name.starts_with(saveFile + "."))
        return std::nullopt;
    const std::string rest = name.substr(saveFile.size() + 1);
    for (const char* why : keptReasons) {
        const std::string head = std::string(why) + "-";
        if (!rest.starts_with(head))
            continue;
        const std::string stamp = rest.substr(head.size(), 16);
        const std::string tail = rest.size() > head.size() + 16 ? rest.substr(head.size() + 16) : "";
        const bool tailOk = tail.empty() || (tail.size() > 1 && tail[0] == '-' &&
                                             std::all_of(tail.begin() + 1, tail.end(), [](char c) {
                                                 return std::isdigit(static_cast<unsigned char>(c));
                                             }));
        if (const auto when = parseCompactTime(stamp); when && tailOk)
            return std::make_pair(std::string(why), *when);
    }
    return std::nullopt;
}

}  // namespace

std::vector<SaveSystem::KeptGame> SaveSystem::ListKeptGames() {
    const std::string saveFile = std::string(saveName) + ".txt";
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

SaveSystem::RestoreResult SaveSystem::RestoreKeptGame(const std::string& path) {
    FileSystem& files = platform_.files;
    const std::string saveFile = std::string(saveName) + ".txt";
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

    // The game played until now goes aside first: the live record when it can be saved, else the
    // main file as it stands.
    const std::string mainFile = savePath() + saveFile;
    if (!files.createDirectories(savePath()))
        return RestoreResult::NotWritten;
    std::string keptNow;
    if (baseSystem && RecordFormat::invalidValue(baseSystem->Data).empty()) {
        keptNow = asideName(mainFile, "replaced");
        const std::string line = codec_.encode(baseSystem->Data);
        if (line.empty() || !files.writeFileAtomic(keptNow, line + "\n"))
            return RestoreResult::NotWritten;
    } else if (files.exists(mainFile)) {
        keptNow = asideName(mainFile, "replaced");
        if (!files.rename(mainFile, keptNow))
            return RestoreResult::NotWritten;
        ++changeCount_;
    }
    if (!files.rename(path, mainFile))
        return RestoreResult::NotWritten;
    ++changeCount_;
    // Its backup copy, put aside with it, becomes the backup again (the backup there now is an
    // older copy of the game just kept aside); left where it is if that fails.
    const std::string backupFile = savePathBackUP() + saveFile;
    const std::string backupCopy = savePathBackUP() + path.substr(savePath().size());
    if (path.starts_with(savePath()) && files.exists(backupCopy) && files.rename(backupCopy, backupFile))
        remembered_.erase(backupFile);
    remembered_.erase(mainFile);
    remembered_.erase(path);
    platform_.log.info("save: restored " + path + " as the main file" +
                       (keptNow.empty() ? "" : "; kept the game played until now as " + keptNow));
    makeLive(std::move(*decoded.record));
    return RestoreResult::Restored;
}
