// The files the `tycoon` commands read and write, as a shell gives them: a FIFO, a device or an
// oversized file is refused at once with its name and why, and a file-size limit (ulimit -f) fails
// a write as a full disk does instead of killing the command.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TycoonCommand.h"

namespace {

namespace fs = std::filesystem;

// Runs `tycoon` commands in a temporary folder and checks their exit status, their output and the
// files they leave behind. Each test lays out its files in the fixture's folder, then calls
// tycoon(), which hands the arguments, the input and an optional shell line to runTycoon(). One
// test covers inputs that are refused; the others cover settings exactly at their cap, a FIFO in
// the place of the preferences, and writes cut short by `ulimit -f`.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A file of `bytes` that takes no room on the disk.
void sparseFile(const fs::path& path, uintmax_t bytes) {
    // resize_file needs an existing file, so an empty one is made first; growing it adds a hole
    // that reads as zeros.
    writeFile(path, "");
    fs::resize_file(path, bytes);
}

struct CommandFiles : ::testing::Test {
    TempFolder folder;
    // Initialised from `folder`, so it has to stay declared after it.
    const fs::path& dir = folder.path();
    std::string path(const char* name) const { return (dir / name).string(); }
    // `input` is what a script argument of `-` reads; `shellFirst` is a shell line that takes
    // effect before the command, such as `ulimit -f 4`.
    TycoonRun tycoon(const std::string& args, const std::string& input = {},
                     const std::string& shellFirst = {}) {
        return runTycoon(dir, args, input, shellFirst);
    }
};

TEST_F(CommandFiles, ARefusedInputIsNamedWithWhyAndEndsWithStatusTwo) {
    // Nothing opens this FIFO for writing, so a command that opened it for reading in the usual
    // blocking way would hang instead of failing.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // A link to a device that never ends: the check has to look at the target, while the error
    // names the link as it was typed.
    fs::create_symlink("/dev/zero", dir / "zero");
    // Both files are one byte past their cap: 1048577 against 1048576 for settings, 67108865
    // against 67108864 for prices.
    sparseFile(dir / "settings-huge.json", (1 << 20) + 1);
    sparseFile(dir / "prices-huge.csv", (64 << 20) + 1);
    // A plain file, so in the two `save` cases only the settings file can be the reason for the
    // refusal.
    writeFile(dir / "save.txt", "not read\n");
    const struct {
        std::string args;
        std::string error;  // the whole line, without the command's name
    } cases[] = {
        {"simulate --quiet --out " + path("out") + " --price-file " + path("zero"),
         "cannot read price file " + path("zero") + ": it is not a regular file"},
        {"simulate --quiet --out " + path("out") + " --price-file " + path("fifo"),
         "cannot read price file " + path("fifo") + ": it is not a regular file"},
        {"simulate --quiet --out " + path("out") + " --price-file " + path("prices-huge.csv"),
         "cannot read price file " + path("prices-huge.csv") + ": it is larger than 67108864 bytes"},
        {"simulate --quiet --out " + path("out") + " --price-file " + path("missing.csv"),
         "cannot read price file " + path("missing.csv") + ": it does not exist"},
        {"script --settings " + path("zero") + " -",
         "cannot read settings file " + path("zero") + ": it is not a regular file"},
        {"script --settings " + path("fifo") + " -",
         "cannot read settings file " + path("fifo") + ": it is not a regular file"},
        {"script --settings " + path("settings-huge.json") + " -",
         "cannot read settings file " + path("settings-huge.json") + ": it is larger than 1048576 bytes"},
        {"script " + path("fifo"), "cannot read script " + path("fifo") + ": it is not a regular file"},
        {"script " + path("zero"), "cannot read script " + path("zero") + ": it is not a regular file"},
        {"save decode --settings " + path("fifo") + " " + path("save.txt"),
         "cannot read settings file " + path("fifo") + ": it is not a regular file"},
        {"save encode --settings " + path("settings-huge.json") + " " + path("save.txt"),
         "cannot read settings file " + path("settings-huge.json") + ": it is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        const TycoonRun run = tycoon(c.args);
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        // The colon before and the newline after tie the message to the end of the line, so extra
        // words behind the reason fail as well.
        EXPECT_NE(run.err.find(": " + c.error + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // The `simulate` cases share this folder, so one check after the loop covers them together.
    EXPECT_FALSE(fs::exists(dir / "out")) << "nothing simulated";
}

TEST_F(CommandFiles, SettingsUpToTheirCapAreRead) {
    // 1 MiB exactly: an override padded with blanks.
    std::string settings = R"({"demoAdSeconds": 7})";
    // Blanks after the closing brace are legal JSON, so only the length is tested: the text has 20
    // bytes and 1048556 blanks bring it to 1048576.
    settings.append((1 << 20) - settings.size(), ' ');
    writeFile(dir / "settings.json", settings);
    writeFile(dir / "script.txt", "frames 1\n");
    const TycoonRun run = tycoon("script --settings " + path("settings.json") + " " + path("script.txt"));
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(CommandFiles, AFileSizeLimitFailsTheRunnersSaveAsAFullDisk) {
    // A save is tens of kilobytes; past the limit the game plays on with its notice up.
    const TycoonRun run =
        tycoon("script --now 2026-03-01T12:00:00Z --data " + path("data") + " -",
               "frames 1\nseconds 1\nexpect-state SaveNotice.notice onscreen=1\n", "ulimit -f 4");
    // A write past the limit raises SIGXFSZ, which ends a process by default, so status 0 shows
    // that the command outlived it and that the script's expect-state line held.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("error: save: cannot write " + path("data") + "/saves/CryptoPlayerdata.txt"),
              std::string::npos)
        << run.err;
}

TEST_F(CommandFiles, APreferenceFileThatIsNoFileIsKeptAside) {
    fs::create_directories(dir / "data");
    ASSERT_EQ(::mkfifo(path("data/preferences.json").c_str(), 0600), 0);
    const TycoonRun run = tycoon("script --data " + path("data") + " -", "pref-set kept 1\nprefs kept\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "kept = 1\n");
    // Still a FIFO under its new name, so it was moved aside as it was, and a regular file took
    // its place.
    EXPECT_TRUE(fs::is_fifo(dir / "data/preferences.json.damaged"));
    EXPECT_TRUE(fs::is_regular_file(dir / "data/preferences.json"));
}

TEST_F(CommandFiles, SimulateReplacesEachOutputWholeOrNotAtAll) {
    const std::string out = path("out");
    const TycoonRun first = tycoon("simulate --quiet --hours 0.05 --out " + out);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string report = fileText(dir / "out/report.svg");
    // `ulimit -f 4` is 2048 bytes where the shell counts 512-byte blocks and 4096 where it counts
    // 1024-byte ones. The chart has to exceed the larger figure and the rows stay below the
    // smaller, or the second run would not split as intended.
    ASSERT_GT(report.size(), 4096u) << "larger than the limit below";
    const std::string rows = fileText(dir / "out/run.csv");
    ASSERT_LT(rows.size(), 2048u);

    // Under a limit the small CSVs are written and the chart is not: the last whole one stays.
    const TycoonRun second = tycoon("simulate --quiet --hours 0.1 --out " + out, "", "ulimit -f 4");
    EXPECT_EQ(second.status, 2) << second.err;
    EXPECT_NE(second.err.find("tycoon simulate: cannot write " + out + "/report.svg\n"), std::string::npos)
        << second.err;
    // Compared byte for byte: a command that emptied the old chart before writing the new one
    // would fail here.
    EXPECT_EQ(fileText(dir / "out/report.svg"), report);
    const std::string moreRows = fileText(dir / "out/run.csv");
    // 0.1 hours give more rows than 0.05, so a higher line count proves that run.csv was replaced
    // although the command ended with status 2.
    EXPECT_GT(std::count(moreRows.begin(), moreRows.end(), '\n'), std::count(rows.begin(), rows.end(), '\n'))
        << "the second run's";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "out"))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"milestones.csv", "report.svg", "run.csv"}))
        << "no temporaries";
}

}  // namespace
