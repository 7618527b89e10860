// The mantissa digit search against fmt's shortest-digit search it stands in for: the same
// significand and exponent for every mantissa with few bits below the point (where the ties and
// the short decimals are), next to powers of two, next to 10, and on random bits.
#include "game/base/DecimalDigits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

class DigitMismatches {
public:
    void check(double mantissa) {
        ++checks_;
        const DecimalDigits expected = shortestDigits(mantissa);
        const DecimalDigits found = shortestMantissaDigits(mantissa);
        if (found.significand == expected.significand && found.exponent == expected.exponent &&
            found.negative == expected.negative)
            return;
        if (examples_.size() < 10) {
            examples_.push_back(std::to_string(std::bit_cast<uint64_t>(mantissa)) + ": " +
                                std::to_string(found.significand) + "e" + std::to_string(found.exponent) +
                                " instead of " + std::to_string(expected.significand) + "e" +
                                std::to_string(expected.exponent));
        }
    }
    void expectNone() const {
        std::string all;
        for (const std::string& e : examples_)
            all += "\n  " + e;
        EXPECT_TRUE(examples_.empty()) << "of " << checks_ << " mantissas:" << all;
        EXPECT_GT(checks_, 0);
    }

private:
    long checks_ = 0;
    std::vector<std::string> examples_;
};

// `value` moved `steps` units of the last bit up (or down, for negative steps).
double nudged(double value, int steps) {
    for (int i = 0; i < std::abs(steps); ++i)
        value = std::nextafter(value, steps > 0 ? 100.0 : 0.0);
    return value;
}

TEST(MantissaDigits, MatchTheGeneralSearch) {
    DigitMismatches mismatches;
    // n / 2^k for k up to 16: short decimals (1.25, 8.0000152587890625), and the ties between two
    // shortest candidates, which need an exact half (17 digits at k = 17 and 16 at k = 16).
    for (int k = 0; k <= 17; ++k) {
        const double unit = std::ldexp(1.0, -k);
        for (long n = 1L << k; n < (10L << k); ++n) {
            for (int steps : {-1, 0, 1}) {
                const double m = nudged(static_cast<double>(n) * unit, steps);
                if (m >= 1.0 && m < 10.0) {
                    mismatches.check(m);
                    mismatches.check(-m);
                }
            }
        }
    }
    // Short decimals as the game writes them (1.16, 3.3, 9.99) and their neighbours.
    for (int n = 100; n < 1000; ++n) {
        for (int steps = -3; steps <= 3; ++steps)
            mismatches.check(nudged(n / 100.0, steps));
    }
    // The lower half-interval is halved at 1, 2, 4 and 8; and the top of the range.
    for (double power : {1.0, 2.0, 4.0, 8.0}) {
        for (int steps = -8; steps <= 8; ++steps) {
            const double m = nudged(power, steps);
            if (m >= 1.0)
                mismatches.check(m);
        }
    }
    for (int steps = 1; steps <= 64; ++steps)
        mismatches.check(nudged(10.0, -steps));
    // Random bits in each binade of [1, 10).
    std::mt19937_64 bits(11);
    for (int i = 0; i < 400'000; ++i) {
        const uint64_t r = bits();
        const uint64_t binade = 1023 + (r >> 62);
        const double m = std::bit_cast<double>((r & 0x800FFFFFFFFFFFFFull) | (binade << 52));
        if (std::fabs(m) < 10.0)
            mismatches.check(m);
    }
    mismatches.expectNone();
}

TEST(MantissaDigits, NearestDoubleOfMantissaScalesTheDigits) {
    struct Case {
        double mantissa;
        int exponent;
        double expected;
    };
    const Case cases[] = {
        {1.16, 2, 116.0},  // not 115.99999999999999, as 1.16 * 100 is
        {3.3, -9, 3.3e-9},
        {-2.5, 0, -2.5},
        // Halfway between two doubles: to the even one, down and up.
        {9.007199254740993, 15, 9007199254740992.0},
        {1.15292150461, 18, 1152921504609999872.0},
        {1.15292150463, 18, 1152921504630000128.0},
        {1.7976931348623157, 308, DBL_MAX},
        {4.940656458412465, -324, DBL_TRUE_MIN},
        {2.470328229206233, -324, DBL_TRUE_MIN},  // just past half the smallest subnormal
        {2.4703282292062325, -324, 0.0},          // just short of it
        {2.225073858507201, -308, std::nextafter(DBL_MIN, 0.0)},
        {-1.0, -330, -0.0},
        {1.8, 308, INFINITY},
    };
    for (const Case& c : cases) {
        const double found = nearestDoubleOfMantissa(c.mantissa, c.exponent);
        EXPECT_EQ(std::bit_cast<uint64_t>(found), std::bit_cast<uint64_t>(c.expected))
            << c.mantissa << "e" << c.exponent << " gave " << found;
    }
}

}  // namespace
