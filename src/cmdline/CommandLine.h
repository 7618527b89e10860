// How every command of the project reads its command line: CLI11 for the syntax (`--name VALUE`
// and `--name=VALUE`, a value given twice, an unknown option) and for `--help`, and the values
// read strictly here, since CLI11's own conversions take "0x10", "1e-300" and "inf".
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commandLine {

// A plain decimal: an optional '-', digits, and an optional '.' with digits after it. No sign
// '+', no exponent, no hexadecimal, no infinity or NaN.
std::optional<double> plainDecimal(std::string_view text);
// Plain decimal digits that fit in 64 bits.
std::optional<std::uint64_t> plainCount(std::string_view text);

// The house look of a command's help: the option column wide enough for the longest option.
void styleCommand(CLI::App& app);

// What came of parsing: the help text asked for, or the one-line error (naming the option), or
// neither when the values are there to be taken.
struct Parsed {
    std::optional<std::string> help;
    std::string error;
    bool ok() const { return !help && error.empty(); }
};
// `args` without the program name.
Parsed parse(CLI::App& app, const std::vector<std::string>& args);

// The command as typed so far: "tycoon save decode" for the subcommands chosen.
std::string commandName(const CLI::App& app);

// Prints the help on `out` (status 0) or "<command>: <error>" and a hint on `err` (status 2); for
// a parse that went through, nothing and no status.
std::optional<int> report(const CLI::App& app, const Parsed& parsed, std::ostream& out, std::ostream& err);

}  // namespace commandLine
