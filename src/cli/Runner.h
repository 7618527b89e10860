// The headless runner: plays the game screen with a fake wall clock and reads one command a line
// (see README.md for the commands). Exit status: 0 done, 1 an `expect` failed, 2 a bad command.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "host/DateTime.h"

struct RunnerContext;

struct RunnerOptions {
    std::string dataDir;  // empty: files and preferences in memory only
    std::optional<DateTime> now;
    uint64_t seed = 1;
    std::string settingsFile;
    bool liveHttp = false;
};

class Runner {
public:
    explicit Runner(RunnerOptions options);
    ~Runner();
    // Sets up the platform and starts the game screen; false (with `error`) on bad options.
    bool start(std::string& error);
    int run(std::istream& in, std::ostream& out);
    // The commands with their usage, for `tycoon script --help`.
    static void printUsage(std::ostream& out);
    // The services and the game screen the commands work on, for a caller that drives the game
    // itself (the simulator).
    RunnerContext& context();

private:
    struct State;
    std::unique_ptr<State> state_;
};
