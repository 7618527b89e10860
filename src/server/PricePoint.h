// One point of the price history: a bucket's start and the average of the prices recorded in it.
#pragma once

#include <cstdint>

struct PricePoint {
    std::int64_t timeMs = 0;  // milliseconds since 1970
    double priceUsd = 0;
};
