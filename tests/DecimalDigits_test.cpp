// The mantissa digit search against fmt's shortest-digit search it stands in for: the same
// significand and exponent for every mantissa with few bits below the point (where the ties and
// the short decimals are), next to powers of two, next to 10, and on random bits. And the leading
// digits of any double against fmt's search read back through nearestDouble.
#include "game/base/DecimalDigits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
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

// Mantissas where the digit search has its edges: n / 2^k for k up to 17 (short decimals such as
// 1.25 and 8.0000152587890625, and the ties between two shortest candidates, which need an exact
// half: 17 digits at k = 17 and 16 at k = 16), short decimals as the game writes them (1.16, 3.3,
// 9.99) and their neighbours, next to 1, 2, 4 and 8 (where the lower half-interval is halved) and
// below 10, and random bits in each binade of [1, 10).
template <class Check>
void forEdgeMantissas(Check&& check) {
    for (int k = 0; k <= 17; ++k) {
        const double unit = std::ldexp(1.0, -k);
        for (long n = 1L << k; n < (10L << k); ++n) {
            for (int steps : {-1, 0, 1}) {
                const double m = nudged(static_cast<double>(n) * unit, steps);
                if (m >= 1.0 && m < 10.0) {
                    check(m);
                    check(-m);
                }
            }
        }
    }
    for (int n = 100; n < 1000; ++n) {
        for (int steps = -3; steps <= 3; ++steps)
            check(nudged(n / 100.0, steps));
    }
    for (double power : {1.0, 2.0, 4.0, 8.0}) {
        for (int steps = -8; steps <= 8; ++steps) {
            const double m = nudged(power, steps);
            if (m >= 1.0)
                check(m);
        }
    }
    for (int steps = 1; steps <= 64; ++steps)
        check(nudged(10.0, -steps));
    std::mt19937_64 bits(11);
    for (int i = 0; i < 400'000; ++i) {
        const uint64_t r = bits();
        const uint64_t binade = 1023 + (r >> 62);
        const double m = std::bit_cast<double>((r & 0x800FFFFFFFFFFFFFull) | (binade << 52));
        if (std::fabs(m) < 10.0)
            check(m);
    }
}

TEST(MantissaDigits, MatchTheGeneralSearch) {
    DigitMismatches mismatches;
    forEdgeMantissas([&mismatches](double m) { mismatches.check(m); });
    mismatches.expectNone();
}

// An amount's double the long way: fmt's shortest digits of the mantissa, moved by the exponent
// and read by nearestDouble; the largest double past it, and zero, unsigned, far below it.
double doubleOfAmountTheLongWay(double mantissa, int64_t exponent) {
    if (mantissa == 0.0 || exponent < -324)
        return 0.0;
    if (exponent > 308)
        return std::copysign(DBL_MAX, mantissa);
    DecimalDigits digits = shortestDigits(mantissa);
    digits.exponent += static_cast<int>(exponent);
    const double value = nearestDouble(digits);
    return std::isinf(value) ? std::copysign(DBL_MAX, mantissa) : value;
}

TEST(DoubleOfAmount, MatchesTheShortestDigitsReadBack) {
    // Each mantissa at the exponents where the reading changes its way: the subnormals and the
    // smallest exponents, either side of the exact powers (10^22) and of 17 digits, and the
    // largest, where the largest double stops it; and at a few drawn from the whole range.
    static constexpr int64_t kEdges[] = {-330, -325, -324, -323, -310, -308, -307, -23, -22, -16, -1, 0,
                                         1,    15,   16,   22,   23,   24,   39,   40,  307, 308, 309};
    std::mt19937_64 draws(12);
    long checks = 0;
    std::vector<std::string> examples;
    const auto check = [&](double m, int64_t e) {
        ++checks;
        const double found = doubleOfAmount(m, e);
        const double expected = doubleOfAmountTheLongWay(m, e);
        if (std::bit_cast<uint64_t>(found) != std::bit_cast<uint64_t>(expected) && examples.size() < 10) {
            char text[128];
            std::snprintf(text, sizeof text, "%.17g e %lld: %.17g instead of %.17g", m,
                          static_cast<long long>(e), found, expected);
            examples.push_back(text);
        }
    };
    long seen = 0;
    forEdgeMantissas([&](double m) {
        if (std::fabs(m) < 1.0)  // a neighbour of 1.00 below it: no amount's mantissa
            return;
        // The sweep has 14 million mantissas: the edges for every 64th, a drawn exponent for
        // every 4th.
        const long index = seen++;
        if (index % 64 == 0) {
            for (int64_t e : kEdges)
                check(m, e);
        }
        if (index % 4 == 1)
            check(m, static_cast<int64_t>(draws() % 641) - 330);
    });
    std::string all;
    for (const std::string& e : examples)
        all += "\n  " + e;
    EXPECT_TRUE(examples.empty()) << "of " << checks << " amounts:" << all;
    EXPECT_GT(checks, 0);
}

TEST(DoubleOfAmount, ScalesTheDigits) {
    struct Case {
        double mantissa;
        int64_t exponent;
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
        {-2.4703282292062325, -324, -0.0},        // rounded to zero, it keeps its sign
        {2.225073858507201, -308, std::nextafter(DBL_MIN, 0.0)},
        // Past the ends: zero without a sign below, the largest double with one above.
        {-1.0, -325, 0.0},
        {1.8, 308, DBL_MAX},
        {-1.8, 308, -DBL_MAX},
        {9.999999999999998, 4611686018427387903, DBL_MAX},
        {-1.0, -4611686018427387903, 0.0},
        {0.0, 0, 0.0},
        {0.0, 5, 0.0},
    };
    for (const Case& c : cases) {
        const double found = doubleOfAmount(c.mantissa, c.exponent);
        EXPECT_EQ(std::bit_cast<uint64_t>(found), std::bit_cast<uint64_t>(c.expected))
            << c.mantissa << "e" << c.exponent << " gave " << found;
    }
}

// What leadingDigits stands for, the long way: fmt's shortest digits, moved to one before the
// point and read back through nearestDouble.
LeadingDigits leadingDigitsTheLongWay(double value) {
    DecimalDigits digits = shortestDigits(value);
    const int count = digitCount(digits.significand);
    const int leading = digits.exponent + count - 1;
    digits.exponent = 1 - count;
    return {nearestDouble(digits), leading};
}

class LeadingMismatches {
public:
    void check(double value) {
        if (!std::isnormal(value))
            return;
        ++checks_;
        const LeadingDigits expected = leadingDigitsTheLongWay(value);
        const LeadingDigits found = leadingDigits(value);
        if (std::bit_cast<uint64_t>(found.mantissa) == std::bit_cast<uint64_t>(expected.mantissa) &&
            found.exponent == expected.exponent)
            return;
        if (examples_.size() < 10) {
            char text[128];
            std::snprintf(text, sizeof text, "%.17g: %.17ge%d instead of %.17ge%d", value, found.mantissa,
                          found.exponent, expected.mantissa, expected.exponent);
            examples_.push_back(text);
        }
    }
    void expectNone() const {
        std::string all;
        for (const std::string& e : examples_)
            all += "\n  " + e;
        EXPECT_TRUE(examples_.empty()) << "of " << checks_ << " doubles:" << all;
        EXPECT_GT(checks_, 0);
    }

private:
    long checks_ = 0;
    std::vector<std::string> examples_;
};

TEST(LeadingDigits, MatchTheShortestDigitsReadBack) {
    LeadingMismatches mismatches;
    // Every binade, from the smallest normal to the largest double: its power of two (the search's
    // narrower interval), the doubles next to it, and random bits in it; either sign.
    std::mt19937_64 bits(5);
    for (uint64_t biased = 1; biased < 0x7FF; ++biased) {
        const double power = std::bit_cast<double>(biased << 52);
        for (int steps = -3; steps <= 3; ++steps) {
            mismatches.check(nudged(power, steps));
            mismatches.check(-nudged(power, steps));
        }
        for (int i = 0; i < 400; ++i)
            mismatches.check(std::bit_cast<double>((biased << 52) | (bits() & 0x800FFFFFFFFFFFFFull)));
    }
    // Powers of ten and their neighbours (the digits' ends meet the interval's), short decimals
    // as the game's values are (0.25, 1.16, 3.3e-9), integers, and the largest and smallest.
    for (int k = -307; k <= 308; ++k) {
        const double power = std::pow(10.0, k);
        for (int steps = -4; steps <= 4; ++steps)
            mismatches.check(nudged(power, steps));
    }
    for (int n = 1; n < 100'000; ++n) {
        for (int scale : {-12, -9, -4, -2, -1, 3, 20}) {
            const double value = n * std::pow(10.0, scale);
            for (int steps = -1; steps <= 1; ++steps)
                mismatches.check(nudged(value, steps));
        }
    }
    for (double value : {DBL_MIN, DBL_MAX, 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 9.9999999999999982, 1e23,
                         5e-324 * 1e18, 123456789012345678.0})
        mismatches.check(value);
    // Random bits anywhere: mostly 17 and 16 digits, where the search's two ways meet.
    for (int i = 0; i < 2'000'000; ++i)
        mismatches.check(std::bit_cast<double>(bits()));
    mismatches.expectNone();
}

}  // namespace
