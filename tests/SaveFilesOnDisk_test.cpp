// The save files on a real disk: files that are no save (a FIFO, a device, a huge file) are refused
// by their type and size at once, never read; a good backup stands in for them; and the temporary
// files of killed writes are swept at start. Every test runs under an alarm, so a read that
// blocked would end the run instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "GameStatics.h"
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
const std::string mainFile = "saves/CryptoPlayerdata.txt";
const std::string backupFile = "backups/CryptoPlayerdata.txt";

struct OnDisk : ::testing::Test {
    fs::path root =
        fs::temp_directory_path() / ("tycoon-on-disk-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    NativeFileSystem files{root.string()};
    MemoryPreferences preferences;
    FakeClock clock{*DateTime::parseIso8601("2026-03-01T12:00:00Z")};
    Random random{1};
    Log log;
    OpenSslCrypto crypto;
    Platform platform{preferences, files, clock, random, log, &crypto};

    void SetUp() override {
        ::alarm(60);  // a blocked read ends the test program rather than hanging it
        fs::remove_all(root);
        fs::create_directories(root / "saves");
        fs::create_directories(root / "backups");
        resetGameStatics();
    }
    void TearDown() override {
        ::alarm(0);
        fs::remove_all(root);
    }
    void write(const std::string& path, const std::string& content) {
        std::ofstream(root / path, std::ios::binary) << content;
    }
};

// Ways a save's path can lead to something that is no save file.
struct OddFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

const std::vector<OddFile>& oddFiles() {
    static const std::vector<OddFile> list = {
        {"a FIFO with no writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is not a regular file"},
        {"one byte over the limit",
         [](const fs::path& p) {
             std::ofstream(p, std::ios::binary) << "x";
             fs::resize_file(p, FileSystem::maxFileBytes + 1);  // sparse: nothing is written
         },
         "is larger than 4194304 bytes"},
    };
    return list;
}

TEST_F(OnDisk, FilesThatAreNoSaveAreRefusedUnread) {
    for (const OddFile& odd : oddFiles()) {
        SCOPED_TRACE(odd.name);
        const fs::path path = root / "saves" / "odd.txt";
        fs::remove_all(path);
        odd.make(path);
        EXPECT_FALSE(files.readFile("saves/odd.txt"));
        EXPECT_EQ(files.unreadableReason("saves/odd.txt"), odd.reason);
        std::string why;
        EXPECT_FALSE(readRegularFile(path.string(), FileSystem::maxFileBytes, &why));
        EXPECT_EQ(why, odd.reason);
    }
}

TEST_F(OnDisk, RegularFilesUpToTheLimitAreReadWholeThroughLinksToo) {
    const std::string full(FileSystem::maxFileBytes, 'A');
    write("saves/full.txt", full);
    EXPECT_EQ(files.readFile("saves/full.txt"), full);
    fs::create_symlink(root / "saves" / "full.txt", root / "saves" / "link.txt");
    EXPECT_EQ(files.readFile("saves/link.txt"), full);
    write("saves/empty.txt", "");
    EXPECT_EQ(files.readFile("saves/empty.txt"), "");
    std::string why;
    EXPECT_FALSE(readRegularFile((root / "saves" / "missing.txt").string(), 10, &why));
    EXPECT_EQ(why, "does not exist");
}

TEST_F(OnDisk, AMainFileThatIsNoSaveGivesWayToTheBackup) {
    for (const OddFile& odd : oddFiles()) {
        SCOPED_TRACE(odd.name);
        fs::remove_all(root);
        fs::create_directories(root / "saves");
        fs::create_directories(root / "backups");
        log.clear();
        SaveSystem save(platform, crypto, key, iv);
        PlayerData game;
        game.Cash = BigAmount(7118.6);
        const std::string good = save.codec().encode(game) + "\n";
        write(backupFile, good);
        odd.make(root / mainFile);

        const auto loaded = save.LoadPlayer(SaveSystem::saveName);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->Cash, game.Cash);
        // The odd main file is moved aside as it is (never read, never deleted), and the backup's
        // text is the main file again.
        EXPECT_TRUE(fs::exists(fs::symlink_status(root / (mainFile + ".damaged-20260301T120000Z"))));
        EXPECT_EQ(files.readFile(mainFile), good);
        ASSERT_FALSE(log.entries().empty());
        EXPECT_NE(log.entries().back().text.find(odd.reason), std::string::npos) << log.entries().back().text;
    }
}

// A process number that no running process has: a child that has ended and been reaped.
pid_t endedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(OnDisk, TheStartSweepsTheTemporariesOfEndedWritesOnly) {
    // A live writer: a child waiting on a pipe until the test is done with it.
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t live = ::fork();
    if (live == 0) {
        ::close(hold[1]);
        char c;
        (void)::read(hold[0], &c, 1);
        ::_exit(0);
    }
    ::close(hold[0]);
    const std::string ended = std::to_string(endedProcess());
    const std::string own = std::to_string(::getpid());
    // Every temporary the game writes, of any file in the folders it writes into.
    const std::vector<std::string> swept = {
        mainFile + ".tmp" + ended,
        backupFile + ".tmp" + ended,
        mainFile + ".tmp" + own,
        mainFile + ".restore-20260301T120000Z.tmp" + ended,  // a game being put aside
        mainFile + ".replacing.tmp" + ended,
        "saves/Other.txt.tmp" + ended,       // an import under another name
        "CryptoPlayerdata.txt.tmp" + ended,  // an import of another id, in the data folder
        "preferences.json.tmp" + ended,
    };
    const std::vector<std::string> kept = {
        mainFile,
        mainFile + ".tmp" + std::to_string(live),  // its writer may be renaming it right now
        "preferences.json.tmp" + std::to_string(live),
        mainFile + ".tmpx1",
        mainFile + ".damaged-20260301T120000Z",
        "preferences.json",
    };
    for (const auto& path : swept)
        write(path, "partial");
    for (const auto& path : kept)
        write(path, "kept");

    SaveSystem save(platform, crypto, key, iv);
    save.Start();
    for (const auto& path : swept)
        EXPECT_FALSE(fs::exists(root / path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(fs::exists(root / path)) << path;

    ::close(hold[1]);
    ::waitpid(live, nullptr, 0);
}

}  // namespace
