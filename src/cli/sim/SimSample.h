// One sampled minute of a simulated game: the figures run.csv and the report show.
#pragma once

#include <array>
#include <cstdint>

#include "game/base/BigAmount.h"

struct SimSample {
    double seconds;
    BigAmount BTC;
    BigAmount Cash;
    BigAmount Diamond;
    BigAmount BTCPerSecond;
    // The highest BTCPerSecond at the end of any simulated second since the last sample. Late in
    // a greedy game the farm is rebuilt every few seconds, and a sample at one instant may fall
    // just after a rebirth: the peak shows what the farm reached.
    BigAmount BTCPerSecondPeak;
    int32_t Level;
    int32_t RebirthNum;
};

// The series in the order of run.csv's columns after the time, as amounts for the charts.
struct SimSeries {
    const char* name;
    BigAmount (*value)(const SimSample& sample);
};

inline constexpr int simSeriesCount = 7;
extern const std::array<SimSeries, simSeriesCount> simSeries;
