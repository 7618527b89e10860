/*
 * Runs CLI11 over a command's arguments and folds the result into a Parsed: help, an error or
 * neither. report then prints it and gives the exit status, or no status when the command may go
 * on. The strict number readers stand apart, for values taken as text.
 */
#include "cmdline/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

namespace commandLine {

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Leftover words outrank CLI11's own message, so a mistyped option is named even when the
// exception was about something else.
std::string errorText(const CLI::App& app, const CLI::ParseError& error) {
    const auto extras = app.remaining(true);
    if (extras.empty())
        return error.what();
    const std::string& first = extras.front();
    if (first.size() > 1 && first[0] == '-')
        return "unknown option '" + first + "'";
    // A word where a subcommand was required names no subcommand.
    if (dynamic_cast<const CLI::RequiredError*>(&error))
        return "unknown command '" + first + "'";
    if (dynamic_cast<const CLI::ExtrasError*>(&error))
        return "unexpected argument '" + first + "'";
    return error.what();
}

}  // namespace

std::optional<double> plainDecimal(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('-'))
        digits.remove_prefix(1);
    const auto point = digits.find('.');
    // Without a point, substr(0, npos) is the whole text. An empty side fails allDigits, so "5."
    // and ".5" are both refused.
    if (!allDigits(digits.substr(0, point)) ||
        (point != std::string_view::npos && !allDigits(digits.substr(point + 1)))) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> plainCount(std::string_view text) {
    std::uint64_t value = 0;
    if (!allDigits(text))
        return std::nullopt;
    // Digits alone can still overflow: 18446744073709551616, one past the largest, gives
    // result_out_of_range.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void styleCommand(CLI::App& app) {
    app.get_formatter()->column_width(30);
}

Parsed parse(CLI::App& app, const std::vector<std::string>& args) {
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CallForHelp is itself a ParseError, so its handler must come first, or --help would end as
    // an error with status 2.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {app.help(), {}};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, errorText(app, error)};
    }
    return {};
}

std::string commandName(const CLI::App& app) {
    std::string name = app.get_name();
    // get_subcommands() without a filter lists the subcommands parsed, so the name grows past the
    // root only after parse, even a failed one.
    for (const CLI::App* at = &app; !at->get_subcommands().empty();) {
        at = at->get_subcommands().front();
        name += " " + at->get_name();
    }
    return name;
}

std::optional<int> report(const CLI::App& app, const Parsed& parsed, std::ostream& out, std::ostream& err) {
    if (parsed.help) {
        out << *parsed.help;
        return 0;
    }
    if (parsed.error.empty())
        return std::nullopt;
    const std::string name = commandName(app);
    err << name << ": " << parsed.error << "\nTry '" << name << " --help'.\n";
    return 2;
}

}  // namespace commandLine
