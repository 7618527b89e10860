/*
 * Turns the words of `tycoon simulate` into SimulatorOptions and plays the game with them. The
 * constructor binds each option to a field, take() checks and converts the words once the line has
 * parsed, and run() loads the price file and hands the options to a Simulator. Numbers stay text
 * until take(), so that a refusal can quote exactly what was typed. An option left out keeps the
 * default already in `options_`.
 */
#include "cli/sim/SimulateCommand.h"

#include <algorithm>
#include <iostream>

#include "cli/InputFile.h"
#include "cli/sim/SimStrategy.h"

SimulateCommand::SimulateCommand(CLI::App& tycoon)
    : Subcommand(tycoon, "simulate",
                 "plays the game headless under a strategy, writes DIR/*.csv and report.svg") {
    app_->footer(
        "Writes DIR/run.csv, DIR/milestones.csv and DIR/report.svg. Fails (status 1) when a sampled\n"
        "minute's record holds a NaN, an infinity, a negative balance or an overflow.");
    app_->add_option("--strategy", options_.strategy, "greedy or idle (greedy)")->type_name("NAME");
    app_->add_option("--hours", hours_, "simulated hours, above 0, at most a year (24)")->type_name("H");
    app_->add_option("--price", price_, "the Bitcoin price throughout (60000)")->type_name("USD");
    app_->add_option("--price-file", priceFile_, "prices over time, time_s,price_usd a row")
        ->type_name("CSV");
    app_->add_option("--seed", seed_, "seeds the random source (1)")->type_name("N");
    app_->add_option("--out", options_.outDir, "folder of the files written (simulation)")->type_name("DIR");
    app_->add_flag("--quiet", quiet_, "no progress bar on stderr");
}

std::string SimulateCommand::take() {
    options_.progress = !quiet_;
    const auto& names = simStrategyNames();
    if (std::find(names.begin(), names.end(), options_.strategy) == names.end())
        return "--strategy wants greedy or idle, not '" + options_.strategy + "'";
    if (app_->count("--hours")) {
        const auto hours = commandLine::plainDecimal(hours_);
        // The upper bound is 24 * 366 = 8784 hours, a leap year. Written as !(x > 0), the test
        // refuses 0, negatives and a NaN alike.
        if (!hours || !(*hours > 0) || *hours > 24 * 366)
            return "--hours wants a number of hours above 0, at most a year, not '" + hours_ + "'";
        options_.hours = *hours;
    }
    // Refused here because run() would otherwise silently replace the constant price with the
    // file's schedule.
    if (app_->count("--price") && app_->count("--price-file"))
        return "give --price or --price-file, not both";
    if (app_->count("--price")) {
        const auto price = commandLine::plainDecimal(price_);
        if (!price || *price < 0)
            return "--price wants a price in USD, 0 or more, not '" + price_ + "'";
        options_.price = PriceSchedule::constant(*price);
    }
    if (app_->count("--seed")) {
        const auto seed = commandLine::plainCount(seed_);
        if (!seed)
            return "--seed wants a whole number, not '" + seed_ + "'";
        options_.seed = *seed;
    }
    return {};
}

int SimulateCommand::run() {
    // The file is read only now, so an unreadable or malformed one ends in status 2 from the run
    // rather than in a refusal from take().
    if (app_->count("--price-file")) {
        std::string error;
        const auto text = readInputFile(priceFile_, priceInput, error);
        if (!text) {
            std::cerr << "tycoon simulate: cannot read " << error << '\n';
            return 2;
        }
        auto schedule = PriceSchedule::parseCsv(*text, error);
        if (!schedule) {
            std::cerr << "tycoon simulate: " << priceFile_ << ": " << error << '\n';
            return 2;
        }
        options_.price = *schedule;
    }
    // The simulator takes its options by value, so the price schedule has to be in place before
    // this line.
    Simulator simulator(options_);
    return simulator.run(std::cerr);
}
