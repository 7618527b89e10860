// `tycoon save decode FILE` and `tycoon save encode JSON-FILE`: a save file's record as JSON, and
// the save line of a record given as JSON, under the settings in force.
#pragma once

#include <string>

#include "cli/Subcommand.h"

class SaveCommand : public Subcommand {
public:
    explicit SaveCommand(CLI::App& tycoon);
    // 0 done, 1 a file that cannot be read or does not hold a record, 2 a settings file refused.
    int run() override;

private:
    CLI::App* decode_ = nullptr;
    std::string settingsFile_;
    std::string file_;
};
