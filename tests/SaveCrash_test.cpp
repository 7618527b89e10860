// A game killed at random moments while it saves, hundreds of times over, on the real file system:
// whatever moment the kill lands on, the next start finds the game, not a new one nor an old one,
// the backup stays, and no temporary file piles up. The same for a game killed while it restores
// a kept game: the next start finds each of the two games once, one played and one kept.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "GameStatics.h"
#include "game/base/SaveSystem.h"
#include "game/scene/GameScene.h"
#include "host/AppHost.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/Random.h"
#include "host/WallClock.h"
#include "host/native/NativeFileSystem.h"
#include "host/native/OpenSslCrypto.h"

namespace {

namespace fs = std::filesystem;

const std::string key = "fixture-pass-phrase-26char";
const std::string iv = "fixture-iv-18chars";
const char* const name = SaveSystem::saveName;

struct Services {
    explicit Services(const fs::path& root) : files(root.string()) {}
    NativeFileSystem files;
    MemoryPreferences preferences;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    OpenSslCrypto crypto;
    Platform platform{preferences, files, clock, random, log, &crypto};
};

// A game that starts as the game does (stale temporaries swept, the save loaded) and goes on
// saving: the record of save i holds Cash = the loaded Cash + i. Each finished save is reported on
// `done`, until the process is killed.
[[noreturn]] void writer(const fs::path& root, int done) {
    Services s(root);
    resetGameStatics();  // a new program
    SaveSystem save(s.platform, s.crypto, key, iv);
    save.Start();
    PlayerData data = save.LoadPlayer(name).value_or(PlayerData());
    const int32_t base = data.Cash.toInt32();
    for (int32_t i = 1;; ++i) {
        data.Cash = BigAmount(base + i);
        save.SavePlayer(data, name);
        const char tick = 1;
        if (::write(done, &tick, 1) != 1)
            ::_exit(0);
    }
}

// One byte from the writer, or false when none comes within a few seconds: the test stays bounded
// even if a writer hangs.
bool awaitTick(int fd) {
    pollfd ready{fd, POLLIN, 0};
    char tick;
    return ::poll(&ready, 1, 10'000) == 1 && ::read(fd, &tick, 1) == 1;
}

// Temporary files of writes in the two save folders.
int temporaries(const fs::path& root) {
    int count = 0;
    for (const char* folder : {"saves", "backups"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / folder, ec))
            count += entry.path().filename().string().find(".tmp") != std::string::npos;
    }
    return count;
}

// Cash of the record in the backup file, or -1 when it holds none.
int32_t backupCash(Services& s, const SaveSystem& save) {
    const auto text = s.files.readFile(std::string(SaveSystem::savePathBackUP()) + name + ".txt");
    const DecodedSave decoded = save.codec().decode(text.value_or(""));
    return decoded.record ? decoded.record->Cash.toInt32() : -1;
}

// Hundreds of starts of one game, each killed at a random moment in its first saves: every next
// start finds the game where the last finished saves left it (never a new game), the backup, once
// written, is never lost or set back, and the temporaries of the killed writes are swept.
TEST(SaveCrash, AGameKilledWhileSavingIsFoundAgainAtEveryStart) {
    const fs::path root = fs::temp_directory_path() / ("tycoon-save-crash-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::mt19937 rng(20260301);
    constexpr int rounds = 300;
    int32_t cash = 0;     // what the last start loaded: the next writer goes on from it
    int32_t backup = -1;  // the backup's Cash once there is one
    int temporariesSwept = 0;
    for (int round = 0; round < rounds; ++round) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipe[0]);
            writer(root, pipe[1]);
        }
        ::close(pipe[1]);
        // Let it finish a few saves (the fourth goes to the backup), then kill it somewhere inside
        // a later one.
        const int finished = std::uniform_int_distribution<int>(1, 6)(rng);
        bool ticked = true;
        for (int i = 0; i < finished && ticked; ++i)
            ticked = awaitTick(pipe[0]);
        const int spin = std::uniform_int_distribution<int>(0, 4'000'000)(rng);
        volatile int spun = 0;
        while (spun < spin)
            spun = spun + 1;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(pipe[0]);
        ASSERT_TRUE(ticked) << "round " << round << ": the writer stopped saving";

        const int left = temporaries(root);
        Services s(root);
        SaveSystem reader(s.platform, s.crypto, key, iv);
        reader.Start();
        temporariesSwept += left;
        ASSERT_EQ(temporaries(root), 0) << "round " << round;
        ASSERT_TRUE(reader.SaveExists(name)) << "round " << round;
        const auto loaded = reader.LoadPlayer(name);
        ASSERT_TRUE(loaded) << "round " << round << ": "
                            << (s.log.entries().empty() ? "" : s.log.entries().back().text);
        // The main file holds the latest of saves 1-3, 5-7, ...: at least the one before the last
        // finished save.
        const int32_t now = loaded->Cash.toInt32();
        EXPECT_GE(now, cash + finished - 1) << "round " << round;
        EXPECT_TRUE(s.log.entries().empty()) << "round " << round << ": " << s.log.entries().front().text;

        const int32_t backupNow = backupCash(s, reader);
        if (finished >= 4) {
            EXPECT_GE(backupNow, cash + 4) << "round " << round << ": the fourth save is the backup";
        }
        if (backup >= 0) {
            EXPECT_GE(backupNow, backup) << "round " << round << ": the backup was lost or set back";
        }
        backup = std::max(backup, backupNow);
        cash = now;
    }
    ASSERT_GE(backup, 0) << "some rounds reached the backup";
    // About one kill in five lands inside a write; none at all would mean the sweep went untried.
    EXPECT_GT(temporariesSwept, 0);
    std::cout << "kills: " << rounds << ", temporaries swept: " << temporariesSwept
              << ", Cash reached: " << cash << '\n';
    fs::remove_all(root);
}

// The real data folder, in a process killed at its `dieAt`-th change of the folder: just before a
// move or a deletion, or in the middle of a write (its temporary file written in part, never
// renamed into place). Between two changes the disk holds what it held after the first, so these
// are all the moments a kill can find.
class DyingFileSystem : public NativeFileSystem {
public:
    DyingFileSystem(const std::string& root, int dieAt) : NativeFileSystem(root), dieAt_(dieAt) {}
    bool writeFileAtomic(const std::string& path, const std::string& content) override {
        if (++changes_ == dieAt_) {
            std::ofstream(this->root() + "/" + path + ".tmp" + std::to_string(::getpid()))
                << content.substr(0, content.size() / 2);
            die();
        }
        return NativeFileSystem::writeFileAtomic(path, content);
    }
    bool rename(const std::string& from, const std::string& to) override {
        if (++changes_ == dieAt_)
            die();
        return NativeFileSystem::rename(from, to);
    }
    bool remove(const std::string& path) override {
        if (++changes_ == dieAt_)
            die();
        return NativeFileSystem::remove(path);
    }

private:
    [[noreturn]] static void die() {
        ::kill(::getpid(), SIGKILL);
        for (;;)
            ::pause();
    }
    int dieAt_;
    int changes_ = 0;
};

// A game that starts as the game does and restores its kept game over and over, each restore
// putting the game played until then aside in its turn, until its file system kills it.
[[noreturn]] void restorer(const fs::path& root, int dieAt) {
    DyingFileSystem files(root.string(), dieAt);
    MemoryPreferences preferences;
    preferences.setInt("BTCStart2", 1);  // not a first run
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    OpenSslCrypto crypto;
    Platform platform{preferences, files, clock, random, log, &crypto};
    resetGameStatics();
    auto config = std::make_shared<GameSceneConfig>();
    std::string error;
    if (!config->settings.set("encryptKey", key, error) || !config->settings.set("initVector", iv, error))
        ::_exit(3);
    AppHost host(platform);
    registerGameScene(host, config);
    if (!host.loadScreen(gameSceneName))
        ::_exit(4);
    auto& save = *static_cast<SaveSystem*>(host.screen()->controller("SaveSystem"));
    for (;;) {
        const auto kept = save.ListKeptGames();
        if (kept.empty() || save.RestoreKeptGame(kept.front().path) != SaveSystem::RestoreResult::Restored)
            ::_exit(5);
    }
}

// Files a replacement of the main file leaves only while it runs.
int replacementNotes(const fs::path& root) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root / "saves", ec)) {
        const std::string file = entry.path().filename().string();
        count += file.ends_with(".replacing") || file.ends_with(".arriving");
    }
    return count;
}

// A hundred restores killed at random moments of their work: every next start finds one game played and the
// other kept aside once (never both played, never one kept twice), and sweeps every temporary.
TEST(SaveCrash, ARestoreKilledAnywhereLeavesEachGameOnce) {
    const fs::path root = fs::temp_directory_path() / ("tycoon-restore-crash-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "saves");
    fs::create_directories(root / "backups");
    {
        // Game A is played; game B was put aside by a new game, both copies of it.
        Services s(root);
        SaveSystem save(s.platform, s.crypto, key, iv);
        PlayerData a;
        a.Cash = BigAmount(1000);
        PlayerData b;
        b.Cash = BigAmount(2000);
        const std::string kept = std::string(name) + ".txt.newgame-20260301T110000Z";
        for (const char* folder : {"saves/", "backups/"}) {
            ASSERT_TRUE(
                s.files.writeFileAtomic(std::string(folder) + name + ".txt", save.codec().encode(a) + "\n"));
            ASSERT_TRUE(s.files.writeFileAtomic(std::string(folder) + kept, save.codec().encode(b) + "\n"));
        }
    }
    std::mt19937 rng(20260302);
    constexpr int rounds = 100;
    int temporariesSwept = 0;
    int notesLeft = 0;
    for (int round = 0; round < rounds; ++round) {
        // A restore changes the folder four or five times: anywhere in the first three restores.
        const int dieAt = std::uniform_int_distribution<int>(1, 15)(rng);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            restorer(root, dieAt);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the restorer ended by itself, status " << status;

        temporariesSwept += temporaries(root);
        notesLeft += replacementNotes(root);
        Services s(root);
        SaveSystem reader(s.platform, s.crypto, key, iv);
        reader.Start();
        ASSERT_EQ(temporaries(root), 0) << "round " << round;
        ASSERT_EQ(replacementNotes(root), 0) << "round " << round;
        const auto live = reader.LoadPlayer(name);
        ASSERT_TRUE(live) << "round " << round;
        const int32_t played = live->Cash.toInt32();
        ASSERT_TRUE(played == 1000 || played == 2000) << "round " << round << ": " << played;
        const auto kept = reader.ListKeptGames();
        ASSERT_EQ(kept.size(), 1u) << "round " << round << ": " << kept.size() << " kept, the first "
                                   << (kept.empty() ? std::string() : kept.front().path);
        ASSERT_TRUE(kept.front().record) << "round " << round;
        EXPECT_EQ(kept.front().record->Cash.toInt32(), 3000 - played)
            << "round " << round << ": the other game";
    }
    // A kill inside a write leaves its temporary, one between the note and its removal the note.
    EXPECT_GT(temporariesSwept, 0);
    EXPECT_GT(notesLeft, 0);
    std::cout << "kills: " << rounds << ", temporaries swept: " << temporariesSwept
              << ", replacements finished or undone: " << notesLeft << '\n';
    fs::remove_all(root);
}

}  // namespace
