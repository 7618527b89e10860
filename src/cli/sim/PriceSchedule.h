// The Bitcoin price a simulated game sees: one price throughout, or a list of (time, price) steps
// where each price is in force from its time on.
#pragma once

#include <optional>
#include <string>
#include <vector>

class PriceSchedule {
public:
    static PriceSchedule constant(double price);
    // CSV with the header `time_s,price_usd`, times ascending from 0; nothing (with `error`) for
    // anything else.
    static std::optional<PriceSchedule> parseCsv(const std::string& text, std::string& error);

    // The price in force at `seconds` of simulated time.
    double at(double seconds) const;

private:
    struct Step {
        double from;
        double price;
    };
    std::vector<Step> steps_;
};
