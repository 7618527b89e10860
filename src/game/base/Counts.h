// Changes of the record's 32-bit counts that stay within their type. A record may hold any value
// up to the limits (an imported one, say), and a signed overflow would be undefined: a purchase
// that would pass the limit is refused, anything else stops at it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// A sum of counts taken in 64 bits, stopped at the 32-bit limits.
constexpr int32_t clampedCount(int64_t sum) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// count + change, stopped at the type's limits.
constexpr int32_t clampedCountSum(int32_t count, int32_t change) {
    return clampedCount(int64_t{count} + change);
}

// Whether count + change is still a 32-bit count.
constexpr bool countSumFits(int32_t count, int32_t change) {
    return clampedCountSum(count, change) == int64_t{count} + change;
}

static_assert(countSumFits(std::numeric_limits<int32_t>::max() - 1, 1));
static_assert(!countSumFits(std::numeric_limits<int32_t>::max(), 1));
static_assert(!countSumFits(std::numeric_limits<int32_t>::min(), -1));
static_assert(clampedCountSum(std::numeric_limits<int32_t>::max(), 100) ==
              std::numeric_limits<int32_t>::max());
static_assert(clampedCountSum(std::numeric_limits<int32_t>::min(), -1) ==
              std::numeric_limits<int32_t>::min());
