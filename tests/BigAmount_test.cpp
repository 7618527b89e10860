// BigAmount: exact normalisation, arithmetic against long double, comparisons, conversions and the
// decimal texts (rounding half away from zero, all integer digits), and parsing.
#include "game/base/BigAmount.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Stand for input with no finite decimal value: the tests below expect infinity to clamp to the
// largest double of its sign and NaN to become zero. Negated, it is also the expected log10 of
// zero.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The mantissa need not be normalised, so parts(116, 0) yields 1.16 e 2. Tests use this where the
// exponent lies outside a double's range, such as 1e4000, which no double literal can express.
BigAmount parts(double mantissa, int64_t exponent) {
    return BigAmount::fromParts(mantissa, exponent);
}

// Lets a parse stand inside an expression in a case table. gtest's ASSERT macros need a function
// returning void, so a failed parse is recorded with EXPECT and the caller goes on with whatever
// value holds. The text is streamed here because the table is built before expectParts sets its
// trace.
BigAmount parsed(const std::string& text) {
    BigAmount value;
    EXPECT_TRUE(BigAmount::parse(text, value)) << text;
    return value;
}

// The power of ten is itself rounded, so compare results within a tolerance, not for equality. It
// also needs a long double with a wider range than double: the arithmetic table reaches -5e1399,
// from 1.5e700 / -3e-700.
long double exactValue(const BigAmount& x) {
    return static_cast<long double>(x.mantissa()) * std::pow(10.0L, static_cast<long double>(x.exponent()));
}

::testing::AssertionResult isNormalised(const BigAmount& x) {
    const double m = std::fabs(x.mantissa());
    // Zero has a single form, +0 with exponent 0. signbit is needed because -0.0 == 0.0 holds, so
    // the comparison alone would let a negative zero through. A NaN mantissa fails both halves and
    // is reported as not normalised.
    if ((m >= 1.0 && m < 10.0) || (x.mantissa() == 0.0 && x.exponent() == 0 && !std::signbit(x.mantissa()))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "not normalised: " << x.mantissa() << " e " << x.exponent();
}

// One row of a table for expectParts: a computed value and the exact mantissa and exponent it must
// hold. The name serves only to identify the row when it fails.
struct PartsCase {
    const char* name;
    BigAmount value;
    double mantissa;
    int64_t exponent;
};

// Mantissas are compared with EXPECT_EQ rather than a tolerance, so a result one bit off, such as
// 3.3000000000000003 for 3.3, fails. EXPECT_EQ treats -0.0 and 0.0 as equal, which is why
// isNormalised runs as well.
void expectParts(const std::vector<PartsCase>& cases) {
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isNormalised(c.value));
        EXPECT_EQ(c.value.mantissa(), c.mantissa);
        EXPECT_EQ(c.value.exponent(), c.exponent);
    }
}

// Scaling a double to a mantissa with one multiplication or division can disturb its last digit,
// and these rows fix the digits that must survive. A float is widened first, so 0.1f keeps its
// real value 0.10000000149011612 and does not turn back into 0.1. An infinite mantissa clamps to
// the largest double whatever exponent comes with it: parts(kInfinity, 3) ends at exponent 308,
// not 311.
TEST(BigAmountMake, KeepsTheDecimalDigitsOfWhatItIsMadeFrom) {
    expectParts({
        {"116", BigAmount(116.0), 1.16, 2},
        {"0.0001", BigAmount(0.0001), 1.0, -4},
        {"3.3e-9 (one multiplication would give 3.3000000000000003)", BigAmount(3.3e-9), 3.3, -9},
        {"0.3", BigAmount(0.3), 3.0, -1},
        {"498.474 (one division would give 4.9847399999999995)", BigAmount(498.474), 4.98474, 2},
        {"-2e5", BigAmount(-2e5), -2.0, 5},
        {"1e21", BigAmount(1e21), 1.0, 21},
        {"1e23, past the exact powers", BigAmount(1e23), 1.0, 23},
        {"2.96e20", BigAmount(2.96e20), 2.96, 20},
        {"1e300", BigAmount(1e300), 1.0, 300},
        {"smallest subnormal keeps its value, not '5'", BigAmount(5e-324), 4.9406564584124654, -324},
        {"largest double", BigAmount(DBL_MAX), 1.7976931348623157, 308},
        {"lowest double", BigAmount(-DBL_MAX), -1.7976931348623157, 308},
        {"zero", BigAmount(0.0), 0.0, 0},
        {"negative zero is plain zero", BigAmount(-0.0), 0.0, 0},
        {"NaN is zero", BigAmount(kNaN), 0.0, 0},
        {"infinity is the largest double", BigAmount(kInfinity), 1.7976931348623157, 308},
        {"-infinity", BigAmount(-kInfinity), -1.7976931348623157, 308},
        {"int32 lowest", BigAmount(INT32_MIN), -2.147483648, 9},
        {"int32 1000", BigAmount(1000), 1.0, 3},
        {"float through its exact double", BigAmount(0.1f), 1.0000000149011612, -1},
        {"float max", BigAmount(FLT_MAX), 3.4028234663852886, 38},
        {"parts 116 e 0", parts(116, 0), 1.16, 2},
        {"parts 0.5 e 3", parts(0.5, 3), 5.0, 2},
        {"parts 10 e 0", parts(10, 0), 1.0, 1},
        {"parts -0.25 e -3", parts(-0.25, -3), -2.5, -4},
        {"parts 0 e 7", parts(0, 7), 0.0, 0},
        {"parts NaN e 5", parts(kNaN, 5), 0.0, 0},
        {"parts inf e 3", parts(kInfinity, 3), 1.7976931348623157, 308},
        {"parts beyond any double", parts(2.5, 4000), 2.5, 4000},
    });
    EXPECT_FALSE(BigAmount(-0.0).isNegative());
    EXPECT_TRUE(BigAmount(-3).isNegative());
}

// Splitting into mantissa and exponent must lose nothing for a finite double, so equality is
// exact. 5e-324 and 2.5e-310 are subnormals, where doubles carry fewer digits and a power of ten
// such as 1e-324 is not available as a double.
TEST(BigAmountConvert, ToDoubleReadsBackWhatWentIn) {
    for (double value : {116.0, 0.1, 0.0001, 123.456, -987654.321, 1e22, 1e23, 2.96e20, 1e300, 1e-300, 5e-324,
                         2.5e-310, DBL_MAX, -DBL_MAX, DBL_MIN, 0.016666666666666666, 0.0}) {
        EXPECT_EQ(BigAmount(value).toDouble(), value) << value;
    }
    // Out of range, the conversion saturates with its sign instead of giving infinity. 1.8e308 has
    // the same exponent as DBL_MAX (about 1.798e308), so checking the exponent alone would not
    // catch it.
    EXPECT_EQ(parts(1, 400).toDouble(), DBL_MAX);
    EXPECT_EQ(parts(-1, 400).toDouble(), -DBL_MAX);
    EXPECT_EQ(parts(1.8, 308).toDouble(), DBL_MAX);
    EXPECT_EQ(parts(1, -400).toDouble(), 0.0);
    // 2e-325 is less than half the smallest subnormal, about 4.94e-324, so the nearest double is
    // zero.
    EXPECT_EQ(parts(2, -325).toDouble(), 0.0);
}

// toInt32 drops the fraction toward zero, so -2.9 gives -2 where floor would give -3. The two
// limits are separate: 3e9 is an ordinary float yet already saturates the integer. INT32_MAX
// expects 2147483648.0f because 2147483647 has no float of its own and rounds to the neighbour.
TEST(BigAmountConvert, ToFloatAndToInt32SaturateAndTruncate) {
    struct Case {
        BigAmount value;
        float asFloat;
        int32_t asInt;
    };
    const Case cases[] = {
        {BigAmount(0.5), 0.5f, 0},
        {BigAmount(2.9), 2.9f, 2},
        {BigAmount(-2.9), -2.9f, -2},
        {BigAmount(116), 116.0f, 116},
        {BigAmount(INT32_MAX), 2147483648.0f, INT32_MAX},
        {BigAmount(INT32_MIN), -2147483648.0f, INT32_MIN},
        {BigAmount(3e9), 3e9f, INT32_MAX},
        {BigAmount(-3e9), -3e9f, INT32_MIN},
        {BigAmount(1e39), FLT_MAX, INT32_MAX},
        {BigAmount(-1e300), -FLT_MAX, INT32_MIN},
        {parts(1, 4000), FLT_MAX, INT32_MAX},
        {parts(1, -400), 0.0f, 0},
        {BigAmount(), 0.0f, 0},
    };
    for (const Case& c : cases) {
        // The cases carry no name, so the amount labels itself. toParts also works for the rows
        // whose exponent no double could print.
        SCOPED_TRACE(c.value.toParts());
        EXPECT_EQ(c.value.toFloat(), c.asFloat);
        EXPECT_EQ(c.value.toInt32(), c.asInt);
    }
}

// Each operation is repeated in long double as an independent reference. The rows mix signs,
// zeros, cancellation, subnormals and exponents beyond double, so that every operator is tried
// outside the range of plain double arithmetic.
TEST(BigAmountArithmetic, MatchesLongDoubleOnATableOfCases) {
    enum class Op { Add, Subtract, Multiply, Divide };
    struct Case {
        Op op;
        BigAmount a;
        BigAmount b;
    };
    const BigAmount zero;
    const Case cases[] = {
        {Op::Add, BigAmount(116), BigAmount(0.5)},
        {Op::Add, BigAmount(0.1), BigAmount(0.2)},
        {Op::Add, BigAmount(-7.25), BigAmount(3)},
        {Op::Add, BigAmount(1e17), BigAmount(3)},
        {Op::Add, BigAmount(9.999999999999998), BigAmount(1.5e-15)},
        {Op::Add, BigAmount(5e-324), BigAmount(5e-324)},
        {Op::Add, zero, BigAmount(1e-30)},
        {Op::Add, BigAmount(-1e-30), zero},
        {Op::Add, parts(5, 500), parts(-4, 500)},
        {Op::Subtract, BigAmount(1.5), BigAmount(1.4)},
        {Op::Subtract, BigAmount(1000), BigAmount(999.999)},
        {Op::Subtract, zero, BigAmount(7)},
        {Op::Subtract, BigAmount(-3), BigAmount(-5)},
        {Op::Subtract, parts(1, 0), parts(9.99, -17)},
        {Op::Multiply, BigAmount(116), BigAmount(3)},
        {Op::Multiply, BigAmount(-3), BigAmount(4)},
        {Op::Multiply, BigAmount(-3), BigAmount(-4)},
        {Op::Multiply, BigAmount(9.5), BigAmount(9.5)},
        {Op::Multiply, BigAmount(1e300), BigAmount(1e300)},
        {Op::Multiply, BigAmount(1e-300), BigAmount(1e-300)},
        {Op::Multiply, BigAmount(5e-324), BigAmount(1e300)},
        {Op::Multiply, zero, BigAmount(1e300)},
        {Op::Divide, BigAmount(1), BigAmount(3)},
        {Op::Divide, BigAmount(-1), BigAmount(-3)},
        {Op::Divide, BigAmount(2), BigAmount(8)},
        {Op::Divide, BigAmount(1e-300), BigAmount(1e300)},
        {Op::Divide, parts(1.5, 700), parts(-3, -700)},
        {Op::Divide, zero, BigAmount(5)},
    };
    for (const Case& c : cases) {
        const long double a = exactValue(c.a);
        const long double b = exactValue(c.b);
        BigAmount got;
        // The reference is computed from the normalised operands, not from the literals, so
        // rounding made while constructing an amount is not counted against the operator.
        long double want = 0;
        switch (c.op) {
            case Op::Add:
                got = c.a + c.b;
                want = a + b;
                break;
            case Op::Subtract:
                got = c.a - c.b;
                want = a - b;
                break;
            case Op::Multiply:
                got = c.a * c.b;
                want = a * b;
                break;
            case Op::Divide:
                got = c.a / c.b;
                want = a / b;
                break;
        }
        // The operation prints as its enum position, so op0 is add, op1 subtract, op2 multiply and
        // op3 divide. Reordering Op changes what these messages mean.
        SCOPED_TRACE(c.a.toParts() + " op" + std::to_string(static_cast<int>(c.op)) + " " + c.b.toParts() +
                     " gave " + got.toParts());
        EXPECT_TRUE(isNormalised(got));
        // A relative bound would shrink to nothing here, so zero is asked for outright, as with
        // zero * 1e300 or zero / 5.
        if (want == 0) {
            EXPECT_TRUE(got.isZero());
        } else {
            // A sum is as good as its larger operand's last digit (1000 - 999.999 cancels); the
            // rest are good to their own last digit.
            const bool sum = c.op == Op::Add || c.op == Op::Subtract;
            // For 1000 - 999.999 the result is 0.001 but the scale is 1000, which allows an error
            // of 4e-13. Scaled to the result, the bound would be 4e-19, finer than the digits
            // 999.999 holds as a double.
            const long double scale = sum ? std::fmax(std::fabs(a), std::fabs(b)) : std::fabs(want);
            // Doubles near 1 are about 2.2e-16 apart, so 4e-16 leaves room for slightly less than
            // two steps in the last place. Loosening it would hide lost digits.
            EXPECT_LE(std::fabs(exactValue(got) - want), 4e-16L * scale);
        }
    }
}

// These rows must be right to the bit. As plain doubles 0.1 + 0.2 gives 0.30000000000000004, but
// with a shared exponent of -1 the mantissas 1 and 2 add to exactly 3. In the next row the sum
// rounds to 10, which must be renormalised to 1 e 1. Division by zero yields zero rather than
// infinity or NaN, so callers get an ordinary amount back.
TEST(BigAmountArithmetic, ExactResults) {
    expectParts({
        {"0.1 + 0.2 adds mantissas of one exponent", BigAmount(0.1) + BigAmount(0.2), 3.0, -1},
        {"a sum that rounds to a mantissa of 10", BigAmount(9.999999999999998) + BigAmount(1.5e-15), 1.0, 1},
        {"1e300 * 1e300", BigAmount(1e300) * BigAmount(1e300), 1.0, 600},
        {"1e-300 / 1e300", BigAmount(1e-300) / BigAmount(1e300), 1.0, -600},
        {"huge exponents", parts(2, 2000000000000000000) * parts(3, 2000000000000000000), 6.0,
         4000000000000000000},
        {"5 - 5", BigAmount(5) - BigAmount(5), 0.0, 0},
        {"x / 0 is zero", BigAmount(5) / BigAmount(), 0.0, 0},
        {"0 / 0 is zero", BigAmount() / BigAmount(), 0.0, 0},
        {"0 * 0", BigAmount() * BigAmount(), 0.0, 0},
        {"-0 is zero", -BigAmount(), 0.0, 0},
        {"negation", -BigAmount(2.5), -2.5, 0},
        {"0 + tiny is the tiny one", BigAmount() + parts(1, -30), 1.0, -30},
        {"compound assignment",
         [] {
             // Runs 10 + 5 = 15, * 4 = 60, - 10 = 50, / 5 = 10, which is 1 e 1. The lambda lets a
             // series of statements fill one table entry.
             BigAmount x(10);
             x += BigAmount(5);
             x *= BigAmount(4);
             x -= BigAmount(10);
             x /= BigAmount(5);
             return x;
         }(),
         1.0, 1},
    });
}

// The cut-off follows from the spacing of doubles. Just below 1 they are about 1.1e-16 apart, so
// taking away 9.99e-17, more than half a step, moves the result to the next double down. One digit
// lower, 9.99e-18 is under half a step and vanishes.
TEST(BigAmountArithmetic, ASmallerOperandMoreThan17DigitsDownIsBelowPrecision) {
    // 17 digits down still moves a mantissa of 1 ...
    EXPECT_NE(parts(1, 0) - parts(9.99, -17), parts(1, 0));
    // ... 18 and more never do, however far apart the exponents are.
    for (int64_t gap : {18LL, 19LL, 308LL, 1000LL, 4000000000000000000LL}) {
        EXPECT_EQ(parts(1, 0) - parts(9.99, -gap), parts(1, 0)) << gap;
        // The small operand comes first here, so the result must not depend on which side is
        // larger. The next check puts the small operand at exponent 0, showing that the distance
        // between exponents counts and not their size.
        EXPECT_EQ(parts(9.99, -gap) + parts(-1, 0), parts(-1, 0)) << gap;
        EXPECT_EQ(parts(3, gap) + parts(7, 0), parts(3, gap)) << gap;
    }
    // The exponents are 8e18 apart, which still fits in an int64_t.
    EXPECT_EQ(parts(1, 4'000'000'000'000'000'000) + parts(1, -4'000'000'000'000'000'000),
              parts(1, 4'000'000'000'000'000'000));
}

// An amount stops at 2^62 - 1 powers of ten either way, as a count stops at 2^31 - 1: past it a
// result is the largest amount of its sign, below its inverse zero; from there it works back down.
TEST(BigAmountLimit, StopsAtTheLargestAmountAndBelowItsInverseIsZero) {
    // This is 2^62 - 1. Two exponents within the limit add or subtract to at most 2^63 - 2 in
    // size, so a product or quotient can work out its exponent in int64_t, with room for one
    // carry, before it is clamped.
    constexpr int64_t top = 4'611'686'018'427'387'903;
    // 9.999999999999998 is the last double below 10, so no normalised mantissa is greater.
    const BigAmount largest = parts(9.999999999999998, top);
    EXPECT_EQ(BigAmount::largest(), largest);
    EXPECT_EQ(largest.toParts(), "9.999999999999998e4611686018427387903");
    struct Case {
        const char* what;
        BigAmount got;
        BigAmount expected;
    };
    // Limits apply after normalising. 5 + 5 at the top carries to 1 e top + 1 and is clamped,
    // while 9 + 2 at top - 1 carries to 1.1 e top and is kept. In the same way 1 / 2 at the bottom
    // becomes 5 e -top - 1 and falls to zero. Halving the largest passes through 49.99999999999999
    // e top - 1 and returns to the top exponent. For the two huge amounts, top / 2 + 1 is 2^61, so
    // the exponents alone already add up to top + 1. The pow10 row asks for 10^19, more than an
    // int64_t can hold.
    const Case cases[] = {
        {"made past the top", parts(1.5, top + 1), largest},
        {"made far past the top, negative", parts(-1.5, INT64_MAX), -largest},
        {"made below the bottom", parts(1.5, -top - 1), BigAmount()},
        {"made at the top", parts(1.5, top), parts(1.5, top)},
        {"made at the bottom", parts(-2, -top), parts(-2, -top)},
        {"a product past the top", parts(9, top) * BigAmount(2), largest},
        {"a product past the top, negative", parts(9, top) * BigAmount(-2), -largest},
        {"a product of two huge amounts", parts(3, top / 2 + 1) * parts(4, top / 2 + 1), largest},
        {"a product below the bottom", parts(1, -top) * parts(1, -1), BigAmount()},
        {"a sum past the top", parts(5, top) + parts(5, top), largest},
        {"the largest plus one", largest + BigAmount(1), largest},
        {"a difference past the top, negative", parts(-5, top) - parts(5, top), -largest},
        {"a quotient past the top", parts(1, top) / parts(1, -1), largest},
        {"a quotient below the bottom", parts(1, -top) / BigAmount(2), BigAmount()},
        {"the largest less itself", largest - largest, BigAmount()},
        {"the largest by a tenth", largest / BigAmount(10), parts(9.999999999999998, top - 1)},
        {"the largest halved", largest * parts(5, -1), parts(4.999999999999999, top)},
        {"10 to the 10^19", BigAmount::pow10(parts(1, 19)), largest},
        {"a sum just below the top", parts(9, top - 1) + parts(2, top - 1), parts(1.1, top)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.expected) << c.what << ": " << c.got.toParts();
    }
}

// Arithmetic clamps at the limit, but text beyond it is refused. "10e4611686018427387903" is
// written with a legal exponent and still fails, because normalising 10 to 1 raises the exponent
// by one. The last two texts carry the highest int64_t and a number too long for one, so reading
// the exponent must not wrap round.
TEST(BigAmountLimit, ParsesUpToTheTopAndRefusesBeyondIt) {
    BigAmount value;
    ASSERT_TRUE(BigAmount::parse("9.5e4611686018427387903", value));
    EXPECT_EQ(value, parts(9.5, 4'611'686'018'427'387'903));
    ASSERT_TRUE(BigAmount::parse("-3e-4611686018427387903", value));
    EXPECT_EQ(value, parts(-3, -4'611'686'018'427'387'903));
    for (const char* text : {"1e4611686018427387904", "10e4611686018427387903", "1e-4611686018427387904",
                             "1e9223372036854775807", "1e99999999999999999999"}) {
        // Set again for each text, so that one parse that wrongly writes its target cannot make
        // the following ones fail too.
        value = BigAmount(7);
        EXPECT_FALSE(BigAmount::parse(text, value)) << text;
        EXPECT_EQ(value, BigAmount(7)) << text;
    }
}

// Zero is stored with exponent 0, which is higher than the -5 of 1e-5, so the sign has to settle
// the order before exponents are looked at. Between two negatives the exponent and mantissa order
// is reversed: -1e5 is below -1e3.
TEST(BigAmountCompare, OrdersBySignThenExponentThenMantissa) {
    struct Case {
        BigAmount a;
        BigAmount b;
        int expected;
    };
    const Case cases[] = {
        {BigAmount(116), BigAmount(116), 0},   {BigAmount(), BigAmount(), 0},
        {BigAmount(2e3), BigAmount(3e3), -1},  {BigAmount(9e3), BigAmount(1e4), -1},
        {BigAmount(-1e5), BigAmount(1), -1},   {BigAmount(-1e5), BigAmount(-1e3), -1},
        {BigAmount(-2e3), BigAmount(-3e3), 1}, {BigAmount(1e-5), BigAmount(), 1},
        {BigAmount(), BigAmount(-1e-5), 1},    {BigAmount(-1e-5), BigAmount(), -1},
        {BigAmount(1e-5), BigAmount(-1e5), 1}, {parts(1, 400), parts(9, 399), 1},
        {parts(-1, 400), parts(-9, 399), -1},  {parts(1, -400), parts(1, -401), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toParts() + " vs " + c.b.toParts());
        // compare must return exactly -1, 0 or 1, not just a number of the right sign. Swapping
        // the operands must negate it, and the six-way set of operators has to agree with it.
        EXPECT_EQ(compare(c.a, c.b), c.expected);
        EXPECT_EQ(compare(c.b, c.a), -c.expected);
        EXPECT_EQ(c.a < c.b, c.expected < 0);
        EXPECT_EQ(c.a <= c.b, c.expected <= 0);
        EXPECT_EQ(c.a > c.b, c.expected > 0);
        EXPECT_EQ(c.a >= c.b, c.expected >= 0);
        EXPECT_EQ(c.a == c.b, c.expected == 0);
    }
}

// Floor works on the decimal digits held. 1.2345678901234567e15 has one digit after the point, .7,
// so it drops to ...456, and its negative goes down to ...457. -999.5 becomes -1000 and must be
// renormalised to -1 e 3. -1e-400 would be zero as a double, yet its floor is -1.
TEST(BigAmountFunctions, FloorIsExactAndGoesDownForNegatives) {
    expectParts({
        {"2.5", BigAmount(2.5).floor(), 2.0, 0},
        {"-2.5", BigAmount(-2.5).floor(), -3.0, 0},
        {"0.5", BigAmount(0.5).floor(), 0.0, 0},
        {"-0.5", BigAmount(-0.5).floor(), -1.0, 0},
        {"-3", BigAmount(-3).floor(), -3.0, 0},
        {"123.999", BigAmount(123.999).floor(), 1.23, 2},
        {"-999.5 carries", BigAmount(-999.5).floor(), -1.0, 3},
        {"99999.9", BigAmount(99999.9).floor(), 9.9999, 4},
        {"1.2345678901234567e15", parts(1.2345678901234567, 15).floor(), 1.234567890123456, 15},
        {"-1.2345678901234567e15", parts(-1.2345678901234567, 15).floor(), -1.234567890123457, 15},
        {"1e20 + 0.5 is 1e20", (BigAmount(1e20) + BigAmount(0.5)).floor(), 1.0, 20},
        {"huge", parts(1.5, 400).floor(), 1.5, 400},
        {"tiny negative", parts(-1, -400).floor(), -1.0, 0},
        {"zero", BigAmount().floor(), 0.0, 0},
    });
}

// The logarithm has to equal the log of the mantissa plus the exponent, so 1e600 and 5e-400 work
// although neither fits in a double.
TEST(BigAmountFunctions, Log10AndPow10) {
    EXPECT_DOUBLE_EQ(BigAmount(1000).log10(), 3.0);
    EXPECT_DOUBLE_EQ(parts(1, 600).log10(), 600.0);
    EXPECT_DOUBLE_EQ(BigAmount(2).log10(), std::log10(2.0));
    EXPECT_DOUBLE_EQ(parts(5, -400).log10(), std::log10(5.0) - 400);
    EXPECT_EQ(BigAmount().log10(), -kInfinity);
    // NaN is not equal to itself, so it needs isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(BigAmount(-5).log10()));

    // Whole powers must come out with a mantissa of exactly 1, so they go through the strict
    // comparison, unlike the fractional powers below.
    expectParts({
        {"10^3", BigAmount::pow10(BigAmount(3)), 1.0, 3},
        {"10^0", BigAmount::pow10(BigAmount()), 1.0, 0},
        {"10^600", BigAmount::pow10(BigAmount(600)), 1.0, 600},
        {"10^-2", BigAmount::pow10(BigAmount(-2)), 1.0, -2},
        {"10^(1e5)", BigAmount::pow10(BigAmount(1e5)), 1.0, 100000},
    });
    struct Case {
        double power;
        double mantissa;
        int64_t exponent;
    };
    // The power splits into a whole part rounded down and a fraction from 0 up to 1: -1.69897 is
    // -2 + 0.30103, giving about 2 e -2. Truncating toward zero instead would leave a mantissa
    // below 1. 0.30103 is only a rounded log10 of 2, hence the tolerance on the mantissa, while
    // the exponent must match exactly.
    for (const Case& c : {Case{0.5, 3.1622776601683795, 0}, Case{-0.5, 3.1622776601683795, -1},
                          Case{2.30103, 2.0, 2}, Case{-1.69897, 2.0, -2}}) {
        const BigAmount x = BigAmount::pow10(BigAmount(c.power));
        EXPECT_TRUE(isNormalised(x));
        EXPECT_NEAR(x.mantissa(), c.mantissa, 1e-5) << c.power;
        EXPECT_EQ(x.exponent(), c.exponent) << c.power;
    }
}

// Rounding uses the short decimal digits of the amount, not the binary value behind them, so what
// reads as a tie is rounded as one.
TEST(BigAmountText, ToFixedRoundsHalfAwayFromZeroOnDecimalDigits) {
    struct Case {
        BigAmount value;
        int decimals;
        std::string text;
    };
    // A result that rounds to zero loses its minus sign: -0.004 gives "0.00", but -0.005 gives
    // "-0.01". Negative decimals count as none. Digits are written out in full up to exponent
    // 1000. From 1001 the decimals apply to the mantissa instead, and rounding may carry: -9.999
    // becomes -10.00 and is written as -1.00e1002.
    const Case cases[] = {
        {BigAmount(9.995), 2, "10.00"},
        {BigAmount(0.125), 2, "0.13"},
        {BigAmount(1.005), 2, "1.01"},  // printf says "1.00": the double is 1.00499999999999989...
        {BigAmount(2.5), 0, "3"},
        {BigAmount(-2.5), 0, "-3"},
        {BigAmount(0.5), 0, "1"},
        {BigAmount(0.4999), 0, "0"},
        {BigAmount(-0.001), 2, "0.00"},
        {BigAmount(-0.004), 2, "0.00"},
        {BigAmount(-0.005), 2, "-0.01"},
        {BigAmount(0.005), 2, "0.01"},
        {BigAmount(0.0049), 2, "0.00"},
        {BigAmount(999.995), 2, "1000.00"},
        {BigAmount(-999.995), 2, "-1000.00"},
        {BigAmount(1234.5678), 0, "1235"},
        {BigAmount(116), 0, "116"},
        {BigAmount(116), 2, "116.00"},
        {BigAmount(0.00012), 5, "0.00012"},
        {BigAmount(0.5), 4, "0.5000"},
        {BigAmount(-5e6), 2, "-5000000.00"},
        {BigAmount(1.5e20), 2, "150000000000000000000.00"},
        {BigAmount(-1.5e20), 0, "-150000000000000000000"},
        {BigAmount(1e-30), 2, "0.00"},
        {BigAmount(-1e-30), 5, "0.00000"},
        {BigAmount(5e-324), 2, "0.00"},
        {BigAmount(), 0, "0"},
        {BigAmount(), 2, "0.00"},
        {BigAmount(7), -1, "7"},
        {parts(1, 1000), 0, "1" + std::string(1000, '0')},
        {parts(1.5, 1001), 2, "1.50e1001"},
        {parts(-9.999, 1001), 2, "-1.00e1002"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toFixed(c.decimals), c.text) << c.value.toParts() << " F" << c.decimals;
    }
}

// The format must match as a whole, case included. "F3" does not give three decimals but the
// fallback "1234.57", so a caller who needs another count has to use toFixed.
TEST(BigAmountText, ToFormatPicksTheDecimalsAndFallsBackToTwo) {
    const BigAmount x(1234.56789);
    EXPECT_EQ(x.toFormat("F0"), "1235");
    EXPECT_EQ(x.toFormat("F2"), "1234.57");
    EXPECT_EQ(x.toFormat("F4"), "1234.5679");
    EXPECT_EQ(x.toFormat("F5"), "1234.56789");
    for (const char* other : {"F3", "f0", "", "N2", "F2 "})
        EXPECT_EQ(x.toFormat(other), "1234.57") << other;
}

// The two texts have different uses. toString writes plain digits from exponent -6 to 1000 and
// changes to a capital E outside that, as 1.5e-6 against 1e-7 shows. toParts keeps the mantissa
// and a small e throughout. Digits stop as soon as they identify the mantissa: 4.940656458412465
// and the 4.9406564584124654 used earlier are the same double.
TEST(BigAmountText, ToStringAndToParts) {
    struct Case {
        BigAmount value;
        std::string plain;
        std::string parts;
    };
    const Case cases[] = {
        {BigAmount(116), "116", "1.16e2"},
        {BigAmount(1e21), "1000000000000000000000", "1e21"},
        {BigAmount(-2e5), "-200000", "-2e5"},
        {BigAmount(1500), "1500", "1.5e3"},
        {BigAmount(0.5), "0.5", "5e-1"},
        {BigAmount(0.00012), "0.00012", "1.2e-4"},
        {BigAmount(3.75e-4), "0.000375", "3.75e-4"},
        {BigAmount(1.5e-6), "0.0000015", "1.5e-6"},
        {BigAmount(-123.456), "-123.456", "-1.23456e2"},
        {BigAmount(), "0", "0e0"},
        {BigAmount(1e-7), "1E-7", "1e-7"},
        {BigAmount(5e-324), "4.940656458412465E-324", "4.940656458412465e-324"},
        {parts(1.5, 1001), "1.5E1001", "1.5e1001"},
        {parts(-2.25, 1000), "-225" + std::string(998, '0'), "-2.25e1000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toString(), c.plain);
        EXPECT_EQ(c.value.toParts(), c.parts);
    }
}

TEST(BigAmountParse, AcceptsPlainAndScientificDecimals) {
    // This is 1 + 2^-53 written out in full. A parser that cut the text after 17 or so digits
    // would see the same number in all three long rows and could not round them differently.
    const std::string kMidpoint = "1.00000000000000011102230246251565404236316680908203125";
    // A point may lack digits on one side, leading and trailing zeros do not count, and zero drops
    // both its sign and its exponent, so "0e999" is plain zero. "9.99999999999999999999" rounds to
    // 10 and must then be renormalised to 1 e 1.
    expectParts({
        {"500", parsed("500"), 5.0, 2},
        {"0.25", parsed("0.25"), 2.5, -1},
        {"-1.5e3", parsed("-1.5e3"), -1.5, 3},
        {"3.75e-4", parsed("3.75e-4"), 3.75, -4},
        {"-2.5E-4", parsed("-2.5E-4"), -2.5, -4},
        {"+7", parsed("+7"), 7.0, 0},
        {"1.23e400", parsed("1.23e400"), 1.23, 400},
        {"1e-400", parsed("1e-400"), 1.0, -400},
        {"12.5e+3", parsed("12.5e+3"), 1.25, 4},
        {"000123.4500", parsed("000123.4500"), 1.2345, 2},
        {"0.000000000000000000000000000001", parsed("0.000000000000000000000000000001"), 1.0, -30},
        {".5", parsed(".5"), 5.0, -1},
        {"5.", parsed("5."), 5.0, 0},
        {"0", parsed("0"), 0.0, 0},
        {"-0.000", parsed("-0.000"), 0.0, 0},
        {"0e999", parsed("0e999"), 0.0, 0},
        {"rounds up to 10", parsed("9.99999999999999999999"), 1.0, 1},
        {"29 digits", parsed("12345678901234567890123456789"), 1.2345678901234568, 28},
        // Long texts next to kMidpoint, halfway between 1 and the next double: far digits decide.
        {"past the midpoint", parsed(kMidpoint + std::string(30, '0') + "1"), 1.0000000000000002, 0},
        {"the midpoint itself rounds to even", parsed(kMidpoint + std::string(30, '0')), 1.0, 0},
        {"below the midpoint",
         parsed("1.00000000000000011102230246251565404236316680908203124" + std::string(30, '9')), 1.0, 0},
    });
    EXPECT_FALSE(parsed("-0").isNegative());
}

// The whole text has to be a decimal number. strtod would accept several of these, among them
// "nan", "inf", "0x10" and " 5", and would read "12x" as 12, so handing the text to it unchecked
// would break this test.
TEST(BigAmountParse, RejectsEverythingElseAndLeavesTheTargetAlone) {
    for (const char* bad : {"",         "abc",  "1.2.3", "nan", "NaN",   "inf",   "-inf",
                            "infinity", "12x",  "1e",    "1e+", "1e-",   "-",     "+",
                            ".",        "-.",   "e5",    ".e5", " 5",    "5 ",    "1 000",
                            "1,5",      "0x10", "--5",   "+-5", "1e5.5", "1e5e5", "1e99999999999999999999",
                            "5\n"}) {
        BigAmount target(42);
        EXPECT_FALSE(BigAmount::parse(bad, target)) << '"' << bad << '"';
        EXPECT_EQ(target, BigAmount(42)) << '"' << bad << '"';
    }
}

// toParts must write enough digits to restore the identical mantissa, which makes it fit for
// storing amounts. Thirds, sevenths and a widened float fill the mantissa to its last bit, and the
// 1.5e600 and e-5000 rows cannot take a detour through double.
TEST(BigAmountParse, ReadsBackEveryToPartsText) {
    const BigAmount values[] = {BigAmount(116),
                                BigAmount(0.1),
                                BigAmount(1) / BigAmount(3),
                                BigAmount(-2) / BigAmount(7),
                                BigAmount(5e-324),
                                BigAmount(DBL_MAX),
                                BigAmount(-DBL_MAX),
                                BigAmount(1.5) * BigAmount(1e300) * BigAmount(1e300),
                                BigAmount(0.016666f),
                                BigAmount(),
                                parts(9.999999999999998, -5000),
                                BigAmount::pow10(BigAmount(0.3))};
    for (const BigAmount& x : values) {
        BigAmount back;
        ASSERT_TRUE(BigAmount::parse(x.toParts(), back)) << x.toParts();
        EXPECT_EQ(back, x) << x.toParts();
        // The plain text must read back exactly too, including the 309 digits written for DBL_MAX.
        EXPECT_EQ(parsed(x.toString()), x) << x.toString();
    }
}

}  // namespace

// Sums and differences of short decimals stay exact: a purchase that fits must not be refused
// because 12 - 1 came out as 10.999999999999998.
TEST(BigAmountExactness, SmallDecimalSumsAreExact) {
    struct Case {
        // The expected results are literals, not computed, so a rounding error in double
        // arithmetic cannot slip into both sides.
        double a, b, sum, difference;
    } cases[] = {
        {12, 1, 13, 11},
        {300, 1, 301, 299},
        {10000, 12, 10012, 9988},
        {0.3, 0.1, 0.4, 0.2},
        {1250, 125, 1375, 1125},
        {5e15, 3, 5000000000000003, 4999999999999997},
        {0.0613, 0.0001, 0.0614, 0.0612},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BigAmount(c.a) + BigAmount(c.b), BigAmount(c.sum)) << c.a << " + " << c.b;
        EXPECT_EQ(BigAmount(c.a) - BigAmount(c.b), BigAmount(c.difference)) << c.a << " - " << c.b;
        // Comparing the texts as well makes a failure print both decimals, so a stray last digit
        // can be read directly.
        EXPECT_EQ((BigAmount(c.a) - BigAmount(c.b)).toString(), BigAmount(c.difference).toString());
    }
}
