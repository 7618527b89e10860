// One Bitcoin price as served: the checked decimal text, which source gave it, and when.
#pragma once

#include <cstdint>
#include <string>

struct PriceQuote {
    std::string priceUsd;          // a positive decimal, see PriceText
    std::string source;            // the source's name, for the log
    std::int64_t timestampMs = 0;  // wall-clock time of the fetch, milliseconds since 1970
};
