// `tycoon simulate`: the simulator's options, and its run.
#pragma once

#include <string>

#include "cli/Subcommand.h"
#include "cli/sim/Simulator.h"

class SimulateCommand : public Subcommand {
public:
    explicit SimulateCommand(CLI::App& tycoon);
    std::string take() override;
    // The simulator's status: 0 passed, 1 the soak check failed, 2 a file refused or not written.
    int run() override;

private:
    SimulatorOptions options_;
    std::string hours_;
    std::string price_;
    std::string priceFile_;
    std::string seed_;
    bool quiet_ = false;
};
