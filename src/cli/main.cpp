// The `tycoon` command: the headless runner, the simulator and the record tools.
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/SaveCommand.h"
#include "cli/ScriptCommand.h"
#include "cli/sim/SimulateCommand.h"
#include "game/base/PlayerFields.h"

namespace {

class FieldsCommand : public Subcommand {
public:
    explicit FieldsCommand(CLI::App& tycoon)
        : Subcommand(tycoon, "fields", "prints the saved record's fields in order, NAME TYPE a line") {}
    int run() override {
        for (const FieldInfo& f : playerFields())
            std::cout << f.name << ' ' << fieldTypeName(f.type) << '\n';
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write fails as on a full disk, where the saves' and the
    // simulator's own handling takes over, rather than ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);

    CLI::App tycoon{"The game's headless runner, simulator and record tools.", "tycoon"};
    commandLine::styleCommand(tycoon);
    tycoon.require_subcommand(1);
    std::vector<std::unique_ptr<Subcommand>> commands;
    commands.push_back(std::make_unique<ScriptCommand>(tycoon));
    commands.push_back(std::make_unique<FieldsCommand>(tycoon));
    commands.push_back(std::make_unique<SaveCommand>(tycoon));
    commands.push_back(std::make_unique<SimulateCommand>(tycoon));

    if (args.empty()) {
        std::cout << tycoon.help();
        return 2;
    }
    if (args[0] == "help")
        args[0] = "--help";
    commandLine::Parsed parsed = commandLine::parse(tycoon, args);
    for (const auto& command : commands) {
        if (!command->app().parsed())
            continue;
        if (parsed.ok())
            parsed.error = command->take();
        if (const auto status = commandLine::report(tycoon, parsed, std::cout, std::cerr))
            return *status;
        return command->run();
    }
    return commandLine::report(tycoon, parsed, std::cout, std::cerr).value_or(2);
}
