// The `tycoon` command: the headless runner, the simulator and the record tools.
#include <csignal>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/InputFile.h"
#include "cli/Runner.h"
#include "cli/SaveTool.h"
#include "cli/sim/SimulateCommand.h"
#include "game/base/PlayerFields.h"

namespace {

const char* const commandsUsage =
    "  tycoon script [--data DIR] [--now ISO-8601] [--seed N] [--settings FILE] [--live-http] [FILE|-]\n"
    "      plays the game screen headless, one command a line (see README.md)\n"
    "  tycoon fields\n"
    "      prints the saved record's fields in order, NAME TYPE a line\n"
    "  tycoon save decode|encode [--settings FILE] FILE\n"
    "      prints a save file's record as JSON, or the save line of a record given as JSON\n";

void printUsage(std::ostream& out) {
    out << "usage:\n" << commandsUsage << simulateUsage;
}

int fields() {
    for (const FieldInfo& f : playerFields())
        std::cout << f.name << ' ' << fieldTypeName(f.type) << '\n';
    return 0;
}

int script(const std::vector<std::string>& args) {
    RunnerOptions options;
    std::string file = "-";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                std::cerr << "tycoon script: " << name << " needs a value\n";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--data") {
            const std::string* v = value("--data");
            if (!v)
                return 2;
            options.dataDir = *v;
        } else if (a == "--now") {
            const std::string* v = value("--now");
            if (!v)
                return 2;
            options.now = DateTime::parseIso8601(*v);
            if (!options.now) {
                std::cerr << "tycoon script: --now takes an ISO 8601 time, not \"" << *v << "\"\n";
                return 2;
            }
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v)
                return 2;
            char* end = nullptr;
            options.seed = std::strtoull(v->c_str(), &end, 10);
            if (v->empty() || *end != '\0') {
                std::cerr << "tycoon script: --seed takes a number\n";
                return 2;
            }
        } else if (a == "--settings") {
            const std::string* v = value("--settings");
            if (!v)
                return 2;
            options.settingsFile = *v;
        } else if (a == "--live-http") {
            options.liveHttp = true;
        } else if (a == "--help" || a == "-h") {
            printUsage(std::cout);
            Runner::printUsage(std::cout);
            return 0;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            std::cerr << "tycoon script: unknown option " << a << '\n';
            printUsage(std::cerr);
            return 2;
        } else {
            file = a;
        }
    }

    Runner runner(options);
    std::string error;
    if (!runner.start(error)) {
        std::cerr << "tycoon script: " << error << '\n';
        return 2;
    }
    if (file == "-")
        return runner.run(std::cin, std::cout);
    const auto text = readInputFile(file, scriptInput, error);
    if (!text) {
        std::cerr << "tycoon script: cannot read " << error << '\n';
        return 2;
    }
    std::istringstream in(*text);
    return runner.run(in, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write fails as on a full disk, where the saves' and the
    // simulator's own handling takes over, rather than ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(std::cout);
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "fields")
        return fields();
    if (command == "script")
        return script(args);
    if (command == "simulate")
        return simulateCommand(args);
    if (command == "save")
        return saveTool(args);
    std::cerr << "tycoon: unknown command " << command << '\n';
    printUsage(std::cerr);
    return 2;
}
