// `tycoon script`: the headless runner's options, and the script it reads.
#pragma once

#include <string>

#include "cli/Runner.h"
#include "cli/Subcommand.h"

class ScriptCommand : public Subcommand {
public:
    explicit ScriptCommand(CLI::App& tycoon);
    std::string take() override;
    // The runner's status: 0 done, 1 an `expect` failed, 2 a bad command or a file refused.
    int run() override;

private:
    RunnerOptions options_;
    std::string now_;
    std::string seed_;
    std::string file_ = "-";
};
