// The command lines of `tycoon`'s commands: every bad option ends the command with status 2 and a
// line naming it, numbers are plain decimals only, and `--help` lists what each command takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "TycoonCommand.h"

namespace {

namespace fs = std::filesystem;

// Runs `tycoon` with good and bad command lines and checks the exit status, the error line and the
// help text. The tests go through the fixture's tycoon(), which calls runTycoon() in a temporary
// folder and returns the status with both outputs. Bad options must print nothing on standard
// output and start no simulation, while accepted ones must end with status 0. Simulations are
// pointed at out(), so whatever they write lands in one place that can be checked.
struct CommandOptions : ::testing::Test {
    TempFolder folder;
    const fs::path& dir = folder.path();
    std::string out() const { return (dir / "out").string(); }
    TycoonRun tycoon(const std::string& args) { return runTycoon(dir, args); }
};

TEST_F(CommandOptions, ABadOptionEndsWithStatusTwoNamingIt) {
    const struct {
        std::string args;
        // With a colon and a blank behind it, this has to open the error output. It also fixes how
        // much of the command is named: `tycoon save` for an unknown subcommand, `tycoon save
        // decode` once the subcommand is known.
        std::string command;  // the start of the error line
        // Part of the line is enough, so some cases leave out the quoted value that another case
        // of the same option already checks.
        std::string error;    // within it
    } cases[] = {
        {"frobnicate", "tycoon", "unknown command 'frobnicate'"},
        {"fields --all", "tycoon fields", "unknown option '--all'"},
        {"script --bogus", "tycoon script", "unknown option '--bogus'"},
        {"script --data", "tycoon script", "--data: 1 required DIR missing"},
        {"script --now yesterday", "tycoon script", "--now wants an ISO 8601 time, not 'yesterday'"},
        {"script --seed 0x10", "tycoon script", "--seed wants a whole number, not '0x10'"},
        {"script --seed -1", "tycoon script", "--seed wants a whole number"},
        {"script --seed 1e3", "tycoon script", "--seed wants a whole number"},
        {"script a.txt b.txt", "tycoon script", "unexpected argument 'b.txt'"},
        // Numbers are plain decimals: hexadecimal, an exponent, infinity or NaN are refused, not
        // read as 16 hours or as a tiny positive number of hours.
        {"simulate --hours 0x10", "tycoon simulate",
         "--hours wants a number of hours above 0, at most a year, not '0x10'"},
        {"simulate --hours 1e-300", "tycoon simulate", "--hours wants a number of hours"},
        {"simulate --hours inf", "tycoon simulate", "--hours wants a number of hours"},
        {"simulate --hours 0", "tycoon simulate", "--hours wants a number of hours"},
        {"simulate --hours 8785", "tycoon simulate", "--hours wants a number of hours"},
        {"simulate --hours", "tycoon simulate", "--hours: 1 required H missing"},
        {"simulate --hours 1 --hours=2", "tycoon simulate", "--hours: At Most 1"},
        {"simulate --price 1e7", "tycoon simulate", "--price wants a price in USD, 0 or more, not '1e7'"},
        {"simulate --price -1", "tycoon simulate", "--price wants a price in USD"},
        {"simulate --price nan", "tycoon simulate", "--price wants a price in USD"},
        {"simulate --seed 1.5", "tycoon simulate", "--seed wants a whole number"},
        {"simulate --strategy lazy", "tycoon simulate", "--strategy wants greedy or idle, not 'lazy'"},
        {"simulate --price 1 --price-file p.csv", "tycoon simulate",
         "give --price or --price-file, not both"},
        {"simulate --verbose", "tycoon simulate", "unknown option '--verbose'"},
        {"save", "tycoon save", "A subcommand is required"},
        {"save unpack x", "tycoon save", "unknown command 'unpack'"},
        {"save decode", "tycoon save decode", "file is required"},
        {"save decode --bogus x", "tycoon save decode", "unknown option '--bogus'"},
        {"save encode --settings", "tycoon save encode", "--settings: 1 required FILE missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // A simulation that went ahead would write here, not in the working folder.
        std::string args = c.args;
        // The extra options go right behind the word `simulate`: `simulate --hours 0` becomes
        // `simulate --quiet --out DIR/out --hours 0`. Appended at the end instead, they would
        // follow the bare `--hours` of one case, which has to stay last to be missing its value.
        if (args.starts_with("simulate"))
            args.insert(std::string("simulate").size(), " --quiet --out " + out());
        const TycoonRun run = tycoon(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_TRUE(run.err.starts_with(c.command + ": ")) << run.err;
        // Only the first line is searched, so the message cannot be found in later text. Without a
        // newline, find() gives npos and substr() takes everything.
        const std::string line = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(line.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // Checked once after the loop, since the `simulate` cases share this folder.
    EXPECT_FALSE(fs::exists(out())) << "nothing simulated";
}

TEST_F(CommandOptions, PlainNumbersInEitherSpellingAreTaken) {
    // Mixes `--name=value` with `--name value`. The price is the plain spelling of the 1e7 that is
    // refused above.
    const TycoonRun run =
        tycoon("simulate --quiet --strategy=idle --hours 0.01 --price=10000000 --seed 7 --out " + out());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "run.csv"));
    // The counterpart of the refused `--seed 0x10` and `--now yesterday`: the same options with
    // values in the accepted form.
    EXPECT_EQ(tycoon("script --seed=3 --now 2026-03-01T12:00:00Z -").status, 0);
}

TEST_F(CommandOptions, HelpListsWhatEachCommandTakes) {
    const struct {
        std::string args;
        std::vector<std::string> shown;
    } cases[] = {
        {"--help", {"script", "fields", "save", "simulate"}},
        {"help", {"script", "fields", "save", "simulate"}},
        {"script --help",
         {"--data DIR", "--now ISO-8601", "--seed N", "--settings FILE", "--live-http", "FILE|-",
          "frames N [DT]", "expect-pref KEY VALUE"}},
        {"simulate -h",
         {"--strategy NAME", "--hours H", "--price USD", "--price-file CSV", "--seed N", "--out DIR",
          "--quiet"}},
        {"save --help", {"--settings FILE", "decode", "encode"}},
        {"save decode --help", {"SAVE-FILE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const TycoonRun run = tycoon(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        // Help that was asked for is an answer and not an error, so it goes to standard output and
        // leaves the error output empty.
        EXPECT_EQ(run.err, "");
        // Each text is looked for on its own, so the order and layout of the help may change
        // without failing the test.
        for (const std::string& text : c.shown)
            EXPECT_NE(run.out.find(text), std::string::npos) << text << " in\n" << run.out;
    }
    // No command at all is a mistake, answered with the list of commands.
    const TycoonRun bare = tycoon("");
    // The list appears on standard output as it does for `--help`, but the status is 2, so a
    // calling script still sees a failure.
    EXPECT_EQ(bare.status, 2);
    EXPECT_NE(bare.out.find("simulate"), std::string::npos);
}

}  // namespace
