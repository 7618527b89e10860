// The decimal digits of doubles and back, on integers alone. Text would cost a formatting and a
// parsing pass per conversion, and the WebAssembly build has no floating-point to_chars.
#include "game/base/DecimalDigits.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "game/base/PowersOfFive.h"

// fmt::detail::dragonbox is fmt's internal, not its interface: an upgrade may change or move it
// without notice.
static_assert(FMT_VERSION == 90100,
              "fmt changed: run ShortestText_test, DecimalDigits_test and "
              "BigAmountDifferential_test against the new version, then update this check");

namespace {

__extension__ typedef unsigned __int128 Wide;

struct Product {
    uint64_t high;
    uint64_t low;
};

Product multiply(uint64_t a, uint64_t b) {
    const Wide product = static_cast<Wide>(a) * b;
    return {static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
}

// 10^0 .. 10^22: every one an exact double.
constexpr std::array<double, 23> exactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int significandBits = 52;
constexpr int exponentBias = 1023;
constexpr int infinitePower = 0x7FF;
constexpr double infinity = std::numeric_limits<double>::infinity();

// The binary exponent of 10^q, less 63 plus the significand's offset: floor(q log2 10) + 63.
int binaryPowerOfTen(int q) {
    return (((152170 + 65536) * q) >> 16) + 63;
}

// The nearest double to w x 10^q for any w > 0 that fits in 64 bits: w times the 128 leading bits
// of 5^q, whose error is too small to move the rounding of a 64-bit w (Eisel and Lemire's method,
// proven to need no fallback for such w).
inline double multiplyByPowerOfTen(uint64_t w, int q) {
    if (q < smallestPowerOfFive)
        return 0.0;
    if (q > largestPowerOfFive)
        return infinity;
    const int leadingZeros = std::countl_zero(w);
    w <<= leadingZeros;
    const PowerOfFive& power = powersOfFive[static_cast<size_t>(q - smallestPowerOfFive)];
    Product product = multiply(w, power.high);
    // Only when the bits below the 55 that count are all ones can the low word carry into them.
    constexpr uint64_t belowPrecision = std::numeric_limits<uint64_t>::max() >> (significandBits + 3);
    if ((product.high & belowPrecision) == belowPrecision) {
        const Product second = multiply(w, power.low);
        product.low += second.high;
        if (second.high > product.low)
            ++product.high;
    }
    const int upperBit = static_cast<int>(product.high >> 63);
    const int shift = upperBit + 64 - significandBits - 3;
    uint64_t mantissa = product.high >> shift;
    int power2 = binaryPowerOfTen(q) + upperBit - leadingZeros + exponentBias;

    if (power2 <= 0) {
        // Subnormal: fewer bits, rounded half up (no tie can reach this far from 1).
        if (-power2 + 1 >= 64)
            return 0.0;
        mantissa >>= -power2 + 1;
        mantissa += mantissa & 1;
        mantissa >>= 1;
        // Rounding may just reach the smallest normal.
        power2 = mantissa < (uint64_t{1} << significandBits) ? 0 : 1;
        return __builtin_bit_cast(double, mantissa | (static_cast<uint64_t>(power2) << significandBits));
    }
    // A tie rounds to even; only small powers can land exactly halfway.
    if (product.low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == product.high)
        mantissa &= ~uint64_t{1};
    mantissa += mantissa & 1;
    mantissa >>= 1;
    if (mantissa >= (uint64_t{2} << significandBits)) {
        mantissa = uint64_t{1} << significandBits;
        ++power2;
    }
    mantissa &= ~(uint64_t{1} << significandBits);
    if (power2 >= infinitePower)
        return infinity;
    return __builtin_bit_cast(double, mantissa | (static_cast<uint64_t>(power2) << significandBits));
}

template <class T>
DecimalDigits shortest(T value) {
    DecimalDigits decimal;
    decimal.negative = std::signbit(value);
    if (value == 0)
        return decimal;
    const auto found = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    decimal.significand = found.significand;
    decimal.exponent = found.exponent;
    while (decimal.significand % 10 == 0) {
        decimal.significand /= 10;
        ++decimal.exponent;
    }
    return decimal;
}

// Powers of ten to strip trailing zeros with, largest first: up to 15 zeros in four tests.
struct TrailingZeros {
    uint64_t power;
    int zeros;
};
constexpr TrailingZeros trailingZeros[] = {{100'000'000, 8}, {10'000, 4}, {100, 2}, {10, 1}};

// The shortest digits of a mantissa, 1 <= |mantissa| < 10, on 64-bit integers.
//
// The mantissa M x 2^-f (f is 49 .. 52) stands for every real within half a unit of its last bit,
// a quarter below a power of two, where the units halve. In units of 10^-16, as a fixed-point
// number with f bits below the point, its value is M x 10^16 and that interval is 2.2 to 17.8
// wide. The interval's ends are never whole (M x 10^16 +- 5 x 10^15 has 15 factors of two, and
// 2.5 x 10^15 has 14), so it never matters whether they belong to it. The shortest digits are the
// multiples of the largest 10^j inside it, and of those the nearest to the value, a tie to the
// even one: what fmt's search finds (it has the same three rules).
inline DecimalDigits mantissaDigits(double mantissa) {
    const uint64_t bits = __builtin_bit_cast(uint64_t, mantissa);
    const uint64_t fieldMask = (uint64_t{1} << significandBits) - 1;
    const uint64_t significand = (bits & fieldMask) | (uint64_t{1} << significandBits);
    const int fraction = significandBits + exponentBias - static_cast<int>((bits >> significandBits) & 0x7FF);
    const Wide value = static_cast<Wide>(significand) * 10'000'000'000'000'000ull;
    const uint64_t half = 5'000'000'000'000'000ull;
    const uint64_t below = (bits & fieldMask) == 0 ? half / 2 : half;
    // The value's whole units (a shift by fewer than 64 bits of a value below 2^107) and the bits
    // below them; the interval's integers follow on one word, as the half-widths and the bits
    // below the point are all below 2^53.
    const uint64_t whole =
        (static_cast<uint64_t>(value >> 64) << (64 - fraction)) | (static_cast<uint64_t>(value) >> fraction);
    const uint64_t unit = uint64_t{1} << fraction;
    const uint64_t below1 = static_cast<uint64_t>(value) & (unit - 1);
    const uint64_t lowest = whole + 1 - ((below - below1 + unit - 1) >> fraction);
    const uint64_t highest = whole + ((below1 + half) >> fraction);
    const uint64_t halfUnit = uint64_t{1} << (fraction - 1);

    // The interval is symmetric about the value but at a power of two, whose value is a multiple of
    // every 10^j it meets; so the nearest multiple is inside whenever any is, and needs no clamp.
    //
    // 17 digits, rounded to nearest (up past half, to even on half), and 16 digits: worked out
    // side by side, since which one the interval holds is a coin toss for arithmetic's results.
    const uint64_t nearest17 = whole + ((below1 > halfUnit) | ((below1 == halfUnit) & (whole & 1)));
    const uint64_t lowest16 = (lowest + 9) / 10;
    const uint64_t highest16 = highest / 10;
    const uint64_t whole16 = whole / 10;
    const uint64_t dropped = whole - whole16 * 10;
    const uint64_t nearest16 = whole16 + ((dropped > 5) | ((dropped == 5) & ((below1 != 0) | (whole16 & 1))));
    const bool shorter = lowest16 <= highest16;
    const uint64_t shorterMask = 0 - static_cast<uint64_t>(shorter);
    DecimalDigits decimal;
    decimal.negative = mantissa < 0.0;
    decimal.significand = nearest17 ^ ((nearest17 ^ nearest16) & shorterMask);
    decimal.exponent = -16 + static_cast<int>(shorter);
    if (!(shorter & ((lowest16 + 9) / 10 <= highest16 / 10)))
        return decimal;
    // 15 digits or fewer, as short decimals such as 1.25 have. The interval is narrower than 100
    // units, so it holds one multiple of 100 and no other multiple of any larger power: that one
    // is the digits, less its trailing zeros.
    uint64_t digits = highest16 / 10;
    decimal.exponent = -14;
    for (const auto& [power, zeros] : trailingZeros) {
        if (digits % power == 0) {
            digits /= power;
            decimal.exponent += zeros;
        }
    }
    decimal.significand = digits;
    return decimal;
}

inline double nearest(const DecimalDigits& decimal) {
    const uint64_t w = decimal.significand;
    const int q = decimal.exponent;
    double magnitude = 0.0;
    if (w == 0) {
        magnitude = 0.0;
    } else if (q >= -22 && q <= 22 && w <= (uint64_t{1} << 53)) {
        // Both exact doubles, so the one operation rounds once, to the nearest.
        const double exact = static_cast<double>(w);
        magnitude = q < 0 ? exact / exactPowers[static_cast<size_t>(-q)]
                          : exact * exactPowers[static_cast<size_t>(q)];
    } else {
        magnitude = multiplyByPowerOfTen(w, q);
    }
    return decimal.negative ? -magnitude : magnitude;
}

}  // namespace

DecimalDigits shortestMantissaDigits(double mantissa) {
    return mantissaDigits(mantissa);
}

double nearestDoubleOfMantissa(double mantissa, int exponent) {
    DecimalDigits digits = mantissaDigits(mantissa);
    digits.exponent += exponent;
    return nearest(digits);
}

DecimalDigits shortestDigits(double value) {
    return shortest(value);
}

DecimalDigits shortestDigits(float value) {
    return shortest(value);
}

double nearestDouble(const DecimalDigits& decimal) {
    return nearest(decimal);
}

int digitCount(uint64_t n) {
    // From the bit length (log10(2) is about 1233/4096), then one comparison.
    static constexpr uint64_t powersOfTen[20] = {1ull,
                                                 10ull,
                                                 100ull,
                                                 1000ull,
                                                 10000ull,
                                                 100000ull,
                                                 1000000ull,
                                                 10000000ull,
                                                 100000000ull,
                                                 1000000000ull,
                                                 10000000000ull,
                                                 100000000000ull,
                                                 1000000000000ull,
                                                 10000000000000ull,
                                                 100000000000000ull,
                                                 1000000000000000ull,
                                                 10000000000000000ull,
                                                 100000000000000000ull,
                                                 1000000000000000000ull,
                                                 10000000000000000000ull};
    const int estimate = static_cast<int>((std::bit_width(n | 1) * 1233) >> 12);
    return estimate + (estimate < 20 && (n | 1) >= powersOfTen[estimate] ? 1 : 0);
}
