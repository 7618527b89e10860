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
    int32_t Level;
    int32_t RebirthNum;
};

// The series in the order of run.csv's columns after the time, as amounts for the charts.
struct SimSeries {
    const char* name;
    BigAmount (*value)(const SimSample& sample);
};

inline constexpr int simSeriesCount = 6;
extern const std::array<SimSeries, simSeriesCount> simSeries;
