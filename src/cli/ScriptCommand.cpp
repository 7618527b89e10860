/*
 * Plays runner commands from a file or from standard input. The constructor binds the options,
 * take() turns the texts of --now and --seed into values in options_, and run() starts a Runner
 * with them. take() must come before run(), since the Runner is built from options_ as it stands
 * then.
 */
#include "cli/ScriptCommand.h"

#include <iostream>
#include <sstream>

#include "cli/InputFile.h"

ScriptCommand::ScriptCommand(CLI::App& tycoon)
    : Subcommand(tycoon, "script", "plays the game screen headless, one command a line (see README.md)") {
    app_->add_option("--data", options_.dataDir,
                     "keeps the saves and preferences in DIR between runs (in memory)")
        ->type_name("DIR");
    app_->add_option("--now", now_, "the fake wall clock's start (the real time)")->type_name("ISO-8601");
    app_->add_option("--seed", seed_, "seeds the random source (1)")->type_name("N");
    app_->add_option("--settings", options_.settingsFile, "a JSON object of settings over the defaults")
        ->type_name("FILE");
    app_->add_flag("--live-http", options_.liveHttp, "real HTTP through libcurl, not the script's answers");
    app_->add_option("script", file_, "the commands; - or none reads standard input")->type_name("FILE|-");
    std::ostringstream verbs;
    Runner::printUsage(verbs);
    app_->footer(verbs.str());
}

std::string ScriptCommand::take() {
    // Only an option that was given is converted; otherwise options_ keeps the value it has. An
    // empty return means nothing was refused.
    if (app_->count("--now")) {
        options_.now = DateTime::parseIso8601(now_);
        if (!options_.now)
            return "--now wants an ISO 8601 time, not '" + now_ + "'";
    }
    if (app_->count("--seed")) {
        const auto seed = commandLine::plainCount(seed_);
        if (!seed)
            return "--seed wants a whole number, not '" + seed_ + "'";
        options_.seed = *seed;
    }
    return {};
}

int ScriptCommand::run() {
    Runner runner(options_);
    std::string error;
    if (!runner.start(error)) {
        std::cerr << "tycoon script: " << error << '\n';
        return 2;
    }
    if (file_ == "-")
        return runner.run(std::cin, std::cout);
    // The file is read whole before its first command runs, so one that cannot be read plays
    // nothing.
    const auto text = readInputFile(file_, scriptInput, error);
    if (!text) {
        std::cerr << "tycoon script: cannot read " << error << '\n';
        return 2;
    }
    std::istringstream in(*text);
    return runner.run(in, std::cout);
}
