// One command of `tycoon`: its options on the command line under its name, the values taken from
// them once the line has parsed, and the run.
#pragma once

#include <string>

#include "cmdline/CommandLine.h"

class Subcommand {
public:
    virtual ~Subcommand() = default;
    CLI::App& app() const { return *app_; }
    // After a parse that went through: the options' words read into values. The one-line
    // refusal naming the option, or nothing.
    virtual std::string take() { return {}; }
    // The command's exit status (each command says what its statuses mean).
    virtual int run() = 0;

protected:
    Subcommand(CLI::App& tycoon, const std::string& name, const std::string& description)
        : app_(tycoon.add_subcommand(name, description)) {}
    CLI::App* app_;
};
