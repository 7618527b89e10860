// The powers of ten written as literals: each is the nearest double of 10^k, as a correctly
// rounded reading of its decimal text gives it (the normalisation of every amount leans on them).
#include "game/base/PowersOfTen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(PowersOfTen, EachIsTheNearestDoubleOfItsPower) {
    for (int k = lowestPowerOfTen; k <= highestPowerOfTen; ++k) {
        // Below 10^-323 that is zero.
        const std::string text = "1e" + std::to_string(k);
        EXPECT_EQ(powerOfTen(k), std::strtod(text.c_str(), nullptr)) << text;
    }
}
