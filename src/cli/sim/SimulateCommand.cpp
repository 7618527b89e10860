#include "cli/sim/SimulateCommand.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "cli/InputFile.h"
#include "cli/sim/Simulator.h"
#include "game/base/ShortestText.h"

const char* const simulateUsage =
    "  tycoon simulate [--strategy greedy|idle] [--hours H] [--price USD|--price-file CSV] [--seed N]\n"
    "                  [--out DIR] [--quiet]\n"
    "      plays the game headless under a strategy and writes DIR/run.csv, DIR/milestones.csv and\n"
    "      DIR/report.svg; fails when a sampled minute's record holds a NaN, an infinity, a negative\n"
    "      balance or an overflow\n";

namespace {

int bad(const std::string& message) {
    std::cerr << "tycoon simulate: " << message << '\n';
    return 2;
}

}  // namespace

int simulateCommand(const std::vector<std::string>& args) {
    SimulatorOptions options;
    bool priceGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--quiet") {
            options.progress = false;
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::cout << "usage:\n" << simulateUsage;
            return 0;
        }
        if (i + 1 >= args.size())
            return bad(a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a);
        const std::string& v = args[++i];
        const auto number = parseDouble(v);
        if (a == "--strategy") {
            options.strategy = v;
        } else if (a == "--hours") {
            if (!number || !(*number > 0) || *number > 24 * 366)
                return bad("--hours takes a number of hours above 0, at most a year");
            options.hours = *number;
        } else if (a == "--price" || a == "--price-file") {
            if (priceGiven)
                return bad("give --price or --price-file once");
            priceGiven = true;
            if (a == "--price") {
                if (!number || !(*number >= 0) || !std::isfinite(*number))
                    return bad("--price takes a price in USD, 0 or more");
                options.price = PriceSchedule::constant(*number);
                continue;
            }
            std::string error;
            const auto text = readInputFile(v, priceInput, error);
            if (!text)
                return bad("cannot read " + error);
            auto schedule = PriceSchedule::parseCsv(*text, error);
            if (!schedule)
                return bad(v + ": " + error);
            options.price = *schedule;
        } else if (a == "--seed") {
            char* end = nullptr;
            options.seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0')
                return bad("--seed takes a number");
        } else if (a == "--out") {
            options.outDir = v;
        } else {
            return bad("unknown option " + a);
        }
    }
    Simulator simulator(options);
    return simulator.run(std::cerr);
}
