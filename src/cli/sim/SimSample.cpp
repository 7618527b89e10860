/*
 * Maps each charted column to a function that reads it from a sample as a BigAmount.
 */
#include "cli/sim/SimSample.h"

// The order must match the header and rows in writeRunCsv().
const std::array<SimSeries, simSeriesCount> simSeries = {{
    {"BTC", [](const SimSample& s) { return s.BTC; }},
    {"Cash", [](const SimSample& s) { return s.Cash; }},
    {"Diamond", [](const SimSample& s) { return s.Diamond; }},
    {"BTCPerSecond", [](const SimSample& s) { return s.BTCPerSecond; }},
    {"BTCPerSecondPeak", [](const SimSample& s) { return s.BTCPerSecondPeak; }},
    {"Level", [](const SimSample& s) { return BigAmount(s.Level); }},
    {"RebirthNum", [](const SimSample& s) { return BigAmount(s.RebirthNum); }},
}};
