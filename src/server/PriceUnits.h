// A price as a whole number of hundred-millionths of a dollar. The history sums prices as such
// units, so a sum is exact and the same however it is split up (a minute's rollup, then the
// minutes of a bucket, gives what the rows alone give).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace PriceUnits {

// Sums of many prices: a bucket of an hour at one price a second passes 64 bits.
__extension__ typedef __int128 Sum;

inline constexpr std::int64_t perDollar = 100'000'000;
// Beyond any Bitcoin price, and small enough that a minute's sum of one price a second fits 64 bits.
inline constexpr std::int64_t maxPrice = 1'000'000'000 * perDollar;

// A plain positive decimal ("67012.50") in units, digits past the eighth decimal rounded half up;
// nothing for another text or a price past maxPrice.
std::optional<std::int64_t> fromText(std::string_view text);

// The mean of `count` prices summing to `sum` units, in dollars; `count` is positive.
double average(Sum sum, std::int64_t count);

}  // namespace PriceUnits
