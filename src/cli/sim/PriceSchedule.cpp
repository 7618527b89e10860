/*
 * Keeps the price as steps in strictly ascending time and finds the one in force by binary search.
 * at() needs at least one step, which both constant() and parseCsv() provide.
 */
#include "cli/sim/PriceSchedule.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/base/ShortestText.h"

PriceSchedule PriceSchedule::constant(double price) {
    PriceSchedule schedule;
    schedule.steps_.push_back({0.0, price});
    return schedule;
}

std::optional<PriceSchedule> PriceSchedule::parseCsv(const std::string& text, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    PriceSchedule schedule;
    bool header = true;
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline leaves the carriage return of a CRLF file on the line, which would spoil the
        // header comparison.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (header) {
            if (line != "time_s,price_usd") {
                error = "the first line must be time_s,price_usd";
                return std::nullopt;
            }
            header = false;
            continue;
        }
        // Blank lines are skipped but still counted, so an error names the line as an editor shows
        // it.
        if (line.empty())
            continue;
        const size_t comma = line.find(',');
        const auto time = comma == std::string::npos ? std::nullopt : parseDouble(line.substr(0, comma));
        const auto price = comma == std::string::npos ? std::nullopt : parseDouble(line.substr(comma + 1));
        // The strict comparison also rejects a repeated time.
        const bool valid = time && price && std::isfinite(*time) && std::isfinite(*price) && *time >= 0 &&
                           *price >= 0 && (schedule.steps_.empty() || *time > schedule.steps_.back().from);
        if (!valid) {
            error = "line " + std::to_string(number) +
                    ": needs a time (ascending, from 0) and a price, both non-negative numbers";
            return std::nullopt;
        }
        schedule.steps_.push_back({*time, *price});
    }
    // An entirely empty text ends here too, as the loop never ran.
    if (schedule.steps_.empty() || schedule.steps_.front().from != 0.0) {
        error = "the first price must be in force from time 0";
        return std::nullopt;
    }
    return schedule;
}

double PriceSchedule::at(double seconds) const {
    // Finds the first step later than `seconds`; the one before it applies. With steps at 0 and
    // 60, second 59 gets the first price and second 60 the second.
    auto after = std::upper_bound(steps_.begin(), steps_.end(), seconds,
                                  [](double t, const Step& step) { return t < step.from; });
    return after == steps_.begin() ? steps_.front().price : std::prev(after)->price;
}
