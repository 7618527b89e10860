// The platform services: date-time texts, the native preference file and data folder, the
// seedable random source and the log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/DateTime.h"
#include "host/FileSystem.h"
#include "host/Log.h"
#include "host/Random.h"
#include "host/native/NativeFileSystem.h"
#include "host/native/NativePreferences.h"

namespace fs = std::filesystem;

namespace {

// A folder for one test, removed with the object. Declare it before the stores that write into it,
// so that it outlives them. A second one in the same test would get the same path and wipe the
// first.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process number keeps parallel runs apart and the test name keeps tests apart.
        // current_test_info() is null outside a running test, so this cannot be a global.
        path = fs::temp_directory_path() / ("tycoon-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder under a process number that has since come
        // round again.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

TEST(DateTimeText, ParsesAndPrintsIso8601) {
    // Printing is in UTC: 14:30 at +02:30 becomes 12:00Z. A bare date means midnight, and a
    // fraction keeps its digits without padding.
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"2026-03-01T12:00:00Z", "2026-03-01T12:00:00Z"},
        {"2026-03-01T12:00:00.25Z", "2026-03-01T12:00:00.25Z"},
        {"2026-03-01T14:30:00+02:30", "2026-03-01T12:00:00Z"},
        {"2026-03-01", "2026-03-01T00:00:00Z"},
        {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00Z"},
        {"1970-01-01T00:00:00Z", "1970-01-01T00:00:00Z"},
    };
    for (const Case& c : cases) {
        auto parsed = DateTime::parseIso8601(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->toIso8601(), c.printed) << c.text;
    }
    // Ticks count from the start of year 1, so that date is 0 and the Unix epoch is a positive
    // constant.
    EXPECT_EQ(DateTime::parseIso8601("0001-01-01T00:00:00Z")->ticks, 0);
    EXPECT_EQ(DateTime::parseIso8601("1970-01-01T00:00:00Z")->ticks, DateTime::unixEpochTicks);
    // A bare date needs no zone but a time does, so "2026-03-01T12:00:00" is refused. Fields need
    // their full width, and nothing may follow the zone.
    for (const char* bad : {"", "2026-13-01", "2026-03-01T25:00:00Z", "2026-03-01T12:00:00", "2026-3-1",
                            "2026-03-01T12:00:00Zjunk"}) {
        EXPECT_FALSE(DateTime::parseIso8601(bad)) << bad;
    }
}

TEST(NativePreferencesFile, KeepsValuesAcrossInstances) {
    TempDir dir;
    const std::string file = (dir.path / "preferences.json").string();
    {
        // The inner block ends this instance before the next one opens the file, so what is read
        // below comes from disk.
        NativePreferences prefs(file);
        prefs.setInt("BTCStart2", 1);
        prefs.setString("OfflineTime", "-8584472345678901234");
        prefs.setInt("gone", 3);
        prefs.deleteKey("gone");
    }
    NativePreferences again(file);
    EXPECT_EQ(again.getInt("BTCStart2"), 1);
    EXPECT_EQ(again.getString("OfflineTime"), "-8584472345678901234");
    EXPECT_FALSE(again.hasKey("gone"));
    EXPECT_EQ(again.getInt("OfflineTime", 7), 7);  // a text read as an integer gives the fallback
    EXPECT_EQ(again.getString("BTCStart2", "x"), "x");
}

TEST(NativePreferencesFile, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const fs::path file = dir.path / "preferences.json";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // store reads it.
    std::ofstream(file) << "{ not json";
    NativePreferences prefs(file.string());
    EXPECT_TRUE(prefs.values().empty());
    EXPECT_TRUE(fs::exists(dir.path / "preferences.json.damaged"));
    std::ofstream(file) << "[1, 2";
    NativePreferences again(file.string());
    EXPECT_TRUE(fs::exists(dir.path / "preferences.json.damaged-2"));  // the first copy stays
}

TEST(NativePreferencesFile, TheTemporariesOfKilledWritesAreSweptAtStart) {
    TempDir dir;
    const fs::path file = dir.path / "preferences.json";
    std::ofstream(file) << "{\"muted\": 1}";
    // A process number no process has: a child that has ended and been reaped.
    const pid_t ended = ::fork();
    // _exit keeps the child from running the test program's exit handlers or flushing its copied
    // output buffers. The wait matters too: until it is reaped, an ended child still holds its
    // process number.
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    // A temporary is named after its target, then ".tmp" and the number of the process writing it;
    // the sweep needs both parts to match.
    const fs::path left = dir.path / ("preferences.json.tmp" + std::to_string(ended));
    const fs::path other = dir.path / ("other.json.tmp" + std::to_string(ended));
    std::ofstream(left) << "{\"mu";
    std::ofstream(other) << "not ours";
    NativePreferences prefs(file.string());
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(other)) << "only the file's own temporaries";
    EXPECT_EQ(prefs.getInt("muted"), 1);
}

TEST(NativePreferencesFile, AWriteThatFailsIsReportedUntilOneWorks) {
    TempDir dir;
    const fs::path file = dir.path / "preferences.json";
    NativePreferences prefs(file.string());
    prefs.setInt("muted", 1);
    EXPECT_FALSE(prefs.writeFailing());
    // A folder in the file's place: the written temporary cannot be renamed onto it.
    fs::remove(file);
    fs::create_directories(file / "in-the-way");
    prefs.setInt("muted", 0);
    EXPECT_TRUE(prefs.writeFailing());
    EXPECT_EQ(prefs.getInt("muted", 7), 0) << "kept for this run all the same";
    fs::remove_all(file);
    // Deleting a key writes the file too, so its success is what clears the failure.
    prefs.deleteKey("muted");
    EXPECT_FALSE(prefs.writeFailing());
    // A fresh instance shows that the deletion reached the disk and not just memory.
    EXPECT_FALSE(NativePreferences(file.string()).hasKey("muted"));
}

TEST(NativeDataFolder, WritesWholeFilesAndLeavesNoTemporaries) {
    TempDir dir;
    NativeFileSystem files(dir.path.string());
    ASSERT_TRUE(files.createDirectories("/saves/"));
    ASSERT_TRUE(files.writeFileAtomic("saves/a.txt", "first\n"));
    ASSERT_TRUE(files.writeFileAtomic("saves/a.txt", "second\n"));
    // A leading slash still means the data folder, so both spellings name one file.
    EXPECT_EQ(files.readFile("/saves/a.txt"), "second\n");
    EXPECT_TRUE(files.rename("saves/a.txt", "saves/b.txt"));
    EXPECT_FALSE(files.exists("saves/a.txt"));
    EXPECT_FALSE(files.rename("saves/a.txt", "saves/c.txt"));
    EXPECT_FALSE(files.readFile("saves/missing.txt"));
    int entries = 0;
    // Counted on the disk itself rather than through listFiles, so a leftover temporary of
    // whatever name would show. Only b.txt may remain.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path / "saves"))
        ++entries;
    EXPECT_EQ(entries, 1);
    // A write into a folder that does not exist fails and creates nothing.
    EXPECT_FALSE(files.writeFileAtomic("nowhere/x.txt", "x"));
}

// Listing a folder: plain files only, with their sizes, by name; the same from memory and disk.
TEST(DataFolderListing, ListsThePlainFilesOfOneFolder) {
    TempDir dir;
    NativeFileSystem disk(dir.path.string());
    MemoryFileSystem memory;
    for (FileSystem* files : {static_cast<FileSystem*>(&disk), static_cast<FileSystem*>(&memory)}) {
        SCOPED_TRACE(files->describe(""));
        EXPECT_EQ(files->listFiles("saves/"), std::vector<FileEntry>{}) << "no folder yet";
        ASSERT_TRUE(files->createDirectories("saves/deeper"));
        // Written before a.txt, so the expected order can come only from sorting by name.
        ASSERT_TRUE(files->writeFileAtomic("saves/b.txt", "bb"));
        ASSERT_TRUE(files->writeFileAtomic("saves/a.txt", "a"));
        ASSERT_TRUE(files->writeFileAtomic("saves/deeper/c.txt", "ccc"));
        // Its name begins with "saves" but it lies outside the folder, so matching by bare prefix
        // would list it wrongly.
        ASSERT_TRUE(files->writeFileAtomic("savesake.txt", "d"));
        const std::vector<FileEntry> expected = {{"a.txt", 1}, {"b.txt", 2}};
        EXPECT_EQ(files->listFiles("saves/"), expected);
        EXPECT_EQ(files->listFiles("/saves"), expected);
    }
    // On a disk, neither a link (to a file or a device) nor a FIFO counts as a file.
    fs::create_symlink(dir.path / "saves/a.txt", dir.path / "saves/link.txt");
    // Following this link would lead to a device that can be read without end.
    fs::create_symlink("/dev/zero", dir.path / "saves/zero.txt");
    ASSERT_EQ(::mkfifo((dir.path / "saves/fifo.txt").c_str(), 0600), 0);
    EXPECT_EQ(disk.listFiles("saves"), (std::vector<FileEntry>{{"a.txt", 1}, {"b.txt", 2}}));
}

TEST(SeededRandom, SameSeedSameDrawsWithinTheClosedRange) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        const float x = a.range(0.01f, 2.0f);
        // Exact equality is meant: equal seeds must give the very same floats, not close ones.
        EXPECT_EQ(x, b.range(0.01f, 2.0f));
        EXPECT_GE(x, 0.01f);
        EXPECT_LE(x, 2.0f);
    }
}

TEST(DiagnosticLog, KeepsEntriesBoundedAndFeedsTheSink) {
    Log log;
    int seen = 0;
    log.sink = [&](const LogEntry&) { ++seen; };
    // Three times the limit, so old entries have to be dropped while the sink still gets each one.
    for (size_t i = 0; i < Log::keep * 3; ++i)
        log.error("Error: " + std::to_string(i));
    EXPECT_EQ(seen, static_cast<int>(Log::keep * 3));
    EXPECT_LE(log.entries().size(), Log::keep);
    // Counting starts at 0, so the newest entry is numbered one below the total; dropping must
    // take the oldest.
    EXPECT_EQ(log.entries().back().text, "Error: " + std::to_string(Log::keep * 3 - 1));
}

}  // namespace
