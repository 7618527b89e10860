// A writer killed at random moments while it saves, hundreds of times over, on the real file
// system: whatever moment the kill lands on, the next start finds a record, and not an old one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "game/base/SaveSystem.h"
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

// Saves records with Cash = base + 1, base + 2, ... and reports each finished save on `done`,
// until it is killed.
[[noreturn]] void writer(const fs::path& root, int32_t base, int done) {
    Services s(root);
    SaveSystem::backUpCount = 0;  // a new program
    SaveSystem save(s.platform, s.crypto, key, iv);
    PlayerData data;
    for (int32_t i = 1;; ++i) {
        data.Cash = BigAmount(base + i);
        save.SavePlayer(data, name);
        const char tick = 1;
        if (::write(done, &tick, 1) != 1)
            ::_exit(0);
    }
}

TEST(SaveCrash, AKilledWriterAlwaysLeavesARecordToLoad) {
    const fs::path root = fs::temp_directory_path() / ("tycoon-save-crash-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::mt19937 rng(20260301);
    constexpr int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        const int32_t base = round * 100'000;
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipe[0]);
            writer(root, base, pipe[1]);
        }
        ::close(pipe[1]);
        // Let it finish a few saves, then kill it somewhere inside a later one.
        const int finished = std::uniform_int_distribution<int>(1, 6)(rng);
        char tick;
        for (int i = 0; i < finished; ++i)
            ASSERT_EQ(::read(pipe[0], &tick, 1), 1);
        const int spin = std::uniform_int_distribution<int>(0, 4'000'000)(rng);
        volatile int spun = 0;
        while (spun < spin)
            spun = spun + 1;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(pipe[0]);

        Services s(root);
        SaveSystem reader(s.platform, s.crypto, key, iv);
        ASSERT_TRUE(reader.SaveExists(name)) << "round " << round;
        const auto loaded = reader.LoadPlayer(name);
        ASSERT_TRUE(loaded) << "round " << round << ": "
                            << (s.log.entries().empty() ? "" : s.log.entries().back().text);
        // The main file holds the latest of saves 1-3, 5-7, ...: at least the one before the last
        // finished save.
        EXPECT_GE(loaded->Cash.toInt32(), base + finished - 1) << "round " << round;
        EXPECT_TRUE(s.log.entries().empty()) << "round " << round << ": " << s.log.entries().front().text;
    }
    fs::remove_all(root);
}

}  // namespace
