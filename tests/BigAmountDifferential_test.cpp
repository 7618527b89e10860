// BigAmount's integer conversions against the implementation they replace (ReferenceBigAmount:
// log10 for the power, every mantissa through its shortest text and strtod), bit for bit, on
// seeded random operands of every kind the game makes, and on the hard edges: powers of ten a few
// steps either way, the exponent limits, subnormals, and the halfway cases of the fixed texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "ReferenceBigAmount.h"
#include "game/base/BigAmount.h"

namespace {

using reference::ReferenceBigAmount;

struct Pair {
    BigAmount fast;
    ReferenceBigAmount oracle;
};

Pair fromParts(double mantissa, int64_t exponent) {
    return {BigAmount::fromParts(mantissa, exponent), ReferenceBigAmount::fromParts(mantissa, exponent)};
}

std::string describe(double mantissa, int64_t exponent) {
    std::ostringstream text;
    text.precision(17);
    text << mantissa << " e " << exponent;
    return text.str();
}

bool sameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

bool same(const BigAmount& a, const ReferenceBigAmount& b) {
    return sameBits(a.mantissa(), b.mantissa()) && a.exponent() == b.exponent();
}

// Counts the mismatches and keeps the first few, so one failure shows what went wrong.
class Mismatches {
public:
    void check(bool ok, const std::string& what, const Pair& a, const Pair* b = nullptr) {
        ++checks_;
        if (ok)
            return;
        ++count_;
        if (examples_.size() < 10) {
            std::string example = what + " of " + describe(a.oracle.mantissa(), a.oracle.exponent());
            if (b)
                example += " and " + describe(b->oracle.mantissa(), b->oracle.exponent());
            examples_.push_back(example);
        }
    }
    void expectNone() const {
        std::string all;
        for (const std::string& e : examples_)
            all += "\n  " + e;
        EXPECT_EQ(count_, 0) << "of " << checks_ << " checks:" << all;
        EXPECT_GT(checks_, 0);
    }

private:
    long checks_ = 0;
    long count_ = 0;
    std::vector<std::string> examples_;
};

// Random operands of the kinds the game makes.
class Operands {
public:
    explicit Operands(uint64_t seed) : bits_(seed) {}

    // A normalised amount, mostly in the game's range, sometimes at the far edges.
    Pair amount() {
        switch (pick(10)) {
            case 0:
                return fromParts(anyDouble(), 0);
            case 1:
                return fromParts(shortDecimal(), exponentIn(-30, 30));
            case 2:
                return fromParts(nearPowerOfTen(), exponentIn(-5, 5));
            case 3:
                return fromParts(signedMantissa(), edgeExponent(20));
            case 4:
                return fromParts(static_cast<double>(integer()), 0);
            default:
                return fromParts(signedMantissa(), exponentIn(-330, 330));
        }
    }

    // Any finite double: random bits, short decimals, integers, values next to powers of ten.
    double anyDouble() {
        switch (pick(6)) {
            case 0: {
                double v = 0;
                do {
                    v = std::bit_cast<double>(bits_());
                } while (!std::isfinite(v));
                return v;
            }
            case 1:
                return shortDecimal() * std::pow(10.0, static_cast<double>(exponentIn(-20, 20)));
            case 2:
                return static_cast<double>(integer());
            case 3:
                return nearPowerOfTen() * (pick(2) ? 1.0 : -1.0);
            case 4:
                return std::bit_cast<double>(bits_() & 0x800FFFFFFFFFFFFFull);  // subnormal
            default:
                return signedMantissa() * std::pow(10.0, static_cast<double>(exponentIn(-300, 300)));
        }
    }

    // A mantissa in [1, 10) as arithmetic leaves them: any bits.
    double signedMantissa() {
        const double m = std::uniform_real_distribution<double>(1.0, 10.0)(bits_);
        return pick(4) == 0 ? -m : m;
    }

    // Money-like decimals with up to 6 places, halfway cases of the fixed texts among them.
    double shortDecimal() {
        static constexpr double kScales[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
        const double scale = kScales[pick(7)];
        double v = static_cast<double>(pick(2'000'000)) / scale;
        if (pick(3) == 0)
            v += 0.5 / scale / 10;  // 2.5, 0.125, 1.00005: the digit after the kept ones is a 5
        return pick(4) == 0 ? -v : v;
    }

    // 10^k for k in -310..310, moved up to 4 steps of the last bit either way.
    double nearPowerOfTen() {
        const int k = static_cast<int>(exponentIn(-310, 308));
        double v = std::pow(10.0, static_cast<double>(k));
        if (!std::isfinite(v) || v == 0.0)
            v = 1.0;
        const int steps = static_cast<int>(pick(9)) - 4;
        for (int i = 0; i < std::abs(steps); ++i)
            v = std::nextafter(v, steps > 0 ? DBL_MAX : 0.0);
        return v;
    }

    int32_t integer() {
        switch (pick(4)) {
            case 0:
                return static_cast<int32_t>(bits_());
            case 1: {
                static constexpr int32_t kEdges[] = {
                    0,         1,         -1,           9, 10, 11, 99, 100, 101, 999'999'999, 1'000'000'000,
                    INT32_MAX, INT32_MIN, INT32_MIN + 1};
                return kEdges[pick(std::size(kEdges))];
            }
            default:
                return static_cast<int32_t>(pick(100'000)) * (pick(2) ? 1 : -1);
        }
    }

    // Within `steps` of the largest exponent an amount holds, or of the smallest, on either side.
    int64_t edgeExponent(int64_t steps) {
        const int64_t step = static_cast<int64_t>(pick(2 * static_cast<uint64_t>(steps) + 1)) - steps;
        return pick(2) ? kLimit + step : -kLimit + step;
    }
    static constexpr int64_t kLimit = 4'611'686'018'427'387'903;  // 2^62 - 1

    int64_t exponentIn(int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(bits_);
    }
    uint64_t pick(uint64_t n) { return bits_() % n; }

private:
    std::mt19937_64 bits_;
};

TEST(BigAmountDifferential, MakingMatchesTheTextPath) {
    Operands operands(1);
    Mismatches mismatches;
    for (int i = 0; i < 100'000; ++i) {
        const double d = operands.anyDouble();
        const Pair fromDouble{BigAmount(d), ReferenceBigAmount(d)};
        mismatches.check(same(fromDouble.fast, fromDouble.oracle), "double " + describe(d, 0), fromDouble);
        const auto f = static_cast<float>(d);
        if (std::isfinite(f)) {
            const Pair fromFloat{BigAmount(f), ReferenceBigAmount(f)};
            mismatches.check(same(fromFloat.fast, fromFloat.oracle), "float", fromFloat);
        }
        const int32_t n = operands.integer();
        const Pair fromInt{BigAmount(n), ReferenceBigAmount(n)};
        mismatches.check(same(fromInt.fast, fromInt.oracle), "int " + std::to_string(n), fromInt);
        const int64_t exponent = operands.exponentIn(-400, 400);
        const Pair parts = fromParts(d, exponent);
        mismatches.check(same(parts.fast, parts.oracle), "parts " + describe(d, exponent), parts);
    }
    // Every power of ten a double holds, and its neighbours.
    for (int k = -323; k <= 308; ++k) {
        double v = std::pow(10.0, k);
        for (int i = 0; i < 8; ++i)
            v = std::nextafter(v, 0.0);
        for (int i = 0; i < 17; ++i, v = std::nextafter(v, DBL_MAX)) {
            for (double s : {v, -v}) {
                const Pair p{BigAmount(s), ReferenceBigAmount(s)};
                mismatches.check(same(p.fast, p.oracle), "near a power of ten", p);
            }
        }
    }
    for (double special : {0.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN,
                           std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()}) {
        const Pair p{BigAmount(special), ReferenceBigAmount(special)};
        mismatches.check(same(p.fast, p.oracle), "special " + describe(special, 0), p);
    }
    mismatches.expectNone();
}

TEST(BigAmountDifferential, ArithmeticAndComparisonsMatch) {
    Operands operands(2);
    Mismatches mismatches;
    for (int i = 0; i < 600'000; ++i) {
        const Pair a = operands.amount();
        // Mostly close exponents, so the mantissas really meet.
        const Pair b = operands.pick(3) == 0
                           ? operands.amount()
                           : fromParts(operands.signedMantissa(),
                                       std::clamp(a.oracle.exponent(), -Operands::kLimit, Operands::kLimit) +
                                           operands.exponentIn(-18, 18));
        struct Operation {
            const char* name;
            BigAmount fast;
            ReferenceBigAmount oracle;
        };
        const Operation operations[] = {{"+", a.fast + b.fast, a.oracle + b.oracle},
                                        {"-", a.fast - b.fast, a.oracle - b.oracle},
                                        {"*", a.fast * b.fast, a.oracle * b.oracle},
                                        {"/", a.fast / b.fast, a.oracle / b.oracle}};
        for (const Operation& o : operations)
            mismatches.check(same(o.fast, o.oracle), o.name, a, &b);
        mismatches.check(compare(a.fast, b.fast) == compare(a.oracle, b.oracle), "compare", a, &b);
        mismatches.check((a.fast == b.fast) == (a.oracle == b.oracle), "==", a, &b);
    }
    mismatches.expectNone();
}

TEST(BigAmountDifferential, ConversionsMatch) {
    Operands operands(3);
    Mismatches mismatches;
    for (int i = 0; i < 150'000; ++i) {
        const Pair a = operands.amount();
        mismatches.check(sameBits(a.fast.toDouble(), a.oracle.toDouble()), "toDouble", a);
        mismatches.check(
            std::bit_cast<uint32_t>(a.fast.toFloat()) == std::bit_cast<uint32_t>(a.oracle.toFloat()),
            "toFloat", a);
        mismatches.check(a.fast.toInt32() == a.oracle.toInt32(), "toInt32", a);
        mismatches.check(same(a.fast.floor(), a.oracle.floor()), "floor", a);
        const double fastLog = a.fast.log10();
        const double oracleLog = a.oracle.log10();
        mismatches.check(sameBits(fastLog, oracleLog) || (std::isnan(fastLog) && std::isnan(oracleLog)),
                         "log10", a);
    }
    // Powers as the experience and the costs raise them: small, fractional, negative.
    for (int i = 0; i < 20'000; ++i) {
        const Pair p = fromParts(operands.signedMantissa(), operands.exponentIn(-3, 2));
        mismatches.check(same(BigAmount::pow10(p.fast), ReferenceBigAmount::pow10(p.oracle)), "pow10", p);
    }
    mismatches.expectNone();
}

// `value` moved `steps` units of its last bit away from zero (toward it for negative steps).
double nudged(double value, int steps) {
    const double away = std::copysign(DBL_MAX, value);
    for (int i = 0; i < std::abs(steps); ++i)
        value = std::nextafter(value, steps > 0 ? away : 0.0);
    return value;
}

TEST(BigAmountDifferential, ArithmeticMatchesNextToAStepByTen) {
    // Products next to 10, quotients next to 1, sums next to a power of ten and sums that cancel:
    // where the step by ten meets its edges, at ordinary exponents and at the ends of the range.
    Operands operands(5);
    Mismatches mismatches;
    for (int i = 0; i < 150'000; ++i) {
        const double m = operands.signedMantissa();
        const int steps = static_cast<int>(operands.pick(9)) - 4;
        const int gap = static_cast<int>(operands.pick(18));
        const auto exponent = [&operands](int64_t low, int64_t high) {
            switch (operands.pick(8)) {
                case 0:
                case 1:
                    return operands.edgeExponent(3);
                default:
                    return operands.exponentIn(low, high);
            }
        };
        const int64_t e = exponent(-20, 20);
        const Pair a = fromParts(m, e);
        const double power = std::pow(10.0, gap);
        const Pair partners[] = {
            fromParts(nudged(10.0 / m, steps), exponent(-3, 3)),
            fromParts(nudged(m, steps), exponent(-3, 3)),
            fromParts(nudged(-m, steps), e),
            fromParts(nudged(std::copysign(10.0 * power, m) - m * power, steps), e - gap),
        };
        for (const Pair& b : partners) {
            mismatches.check(same(a.fast + b.fast, a.oracle + b.oracle), "+", a, &b);
            mismatches.check(same(a.fast - b.fast, a.oracle - b.oracle), "-", a, &b);
            mismatches.check(same(a.fast * b.fast, a.oracle * b.oracle), "*", a, &b);
            mismatches.check(same(a.fast / b.fast, a.oracle / b.oracle), "/", a, &b);
            mismatches.check(compare(a.fast, b.fast) == compare(a.oracle, b.oracle), "compare", a, &b);
        }
    }
    mismatches.expectNone();
}

TEST(BigAmountDifferential, ToDoubleMatchesAtTheEdges) {
    Operands operands(6);
    Mismatches mismatches;
    const auto check = [&mismatches](const Pair& p) {
        mismatches.check(sameBits(p.fast.toDouble(), p.oracle.toDouble()), "toDouble", p);
        const Pair negated{-p.fast, -p.oracle};
        mismatches.check(sameBits(negated.fast.toDouble(), negated.oracle.toDouble()), "toDouble", negated);
    };
    // Exactly halfway between two doubles: d x 10^q with d odd lies on an odd multiple of half a
    // unit for a double of 2^(q + 53) or more; q up to 22 leaves d a few digits. Beside them, the
    // same digits one up and one down in the last place.
    for (int q = 0; q <= 22; ++q) {
        const double unit = std::pow(10.0, q);
        const auto low = static_cast<uint64_t>(std::ldexp(1.0, q + 53) / unit) + 1;
        for (int i = 0; i < 300; ++i) {
            const uint64_t d = (low + operands.pick(low)) | 1;
            for (uint64_t digits : {d, d - 1, d + 1}) {
                const std::string text = std::to_string(digits) + "e" + std::to_string(q);
                Pair p;
                ASSERT_TRUE(BigAmount::parse(text, p.fast) && ReferenceBigAmount::parse(text, p.oracle))
                    << text;
                check(p);
            }
        }
    }
    // The ends of the range: subnormal results, the smallest, the largest double and past it.
    for (int64_t exponent = -326; exponent <= -305; ++exponent) {
        for (int i = 0; i < 2'000; ++i)
            check(fromParts(std::abs(operands.signedMantissa()), exponent));
        for (double m : {1.0, 2.2250738585072014, 2.4703282292062327, 2.4703282292062328, 4.9406564584124654})
            check(fromParts(m, exponent));
    }
    for (int steps = -20; steps <= 20; ++steps) {
        for (int64_t exponent = 306; exponent <= 309; ++exponent)
            check(fromParts(nudged(1.7976931348623157, steps), exponent));
    }
    // Short decimals at small exponents, as the game's prices and counts are.
    for (int i = 0; i < 50'000; ++i)
        check(fromParts(operands.shortDecimal(), operands.exponentIn(-12, 12)));
    mismatches.expectNone();
}

TEST(BigAmountDifferential, TextsMatch) {
    Operands operands(4);
    Mismatches mismatches;
    for (int i = 0; i < 50'000; ++i) {
        // Short decimals, the fixed texts' halfway points among them, as often as any other amount.
        Pair a = operands.amount();
        if (operands.pick(2) == 0) {
            const double d =
                operands.shortDecimal() * std::pow(10.0, static_cast<double>(operands.exponentIn(-3, 3)));
            a = {BigAmount(d), ReferenceBigAmount(d)};
        }
        for (int decimals : {0, 2, 4, 5})
            mismatches.check(a.fast.toFixed(decimals) == a.oracle.toFixed(decimals), "toFixed", a);
        mismatches.check(a.fast.toString() == a.oracle.toString(), "toString", a);
        mismatches.check(a.fast.toParts() == a.oracle.toParts(), "toParts", a);
    }
    mismatches.expectNone();
}

}  // namespace
