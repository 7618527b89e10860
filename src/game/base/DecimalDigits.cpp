// The decimal digits of doubles and back, on integers alone. Text would cost a formatting and a
// parsing pass per conversion, and the WebAssembly build has no floating-point to_chars.
#include "game/base/DecimalDigits.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "game/base/PowersOfFive.h"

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
constexpr std::array<double, 23> kExactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int kSignificandBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kInfinitePower = 0x7FF;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The binary exponent of 10^q, less 63 plus the significand's offset: floor(q log2 10) + 63.
int binaryPowerOfTen(int q) {
    return (((152170 + 65536) * q) >> 16) + 63;
}

// The nearest double to w x 10^q for any w > 0 that fits in 64 bits: w times the 128 leading bits
// of 5^q, whose error is too small to move the rounding of a 64-bit w (Eisel and Lemire's method,
// proven to need no fallback for such w).
double multiplyByPowerOfTen(uint64_t w, int q) {
    if (q < smallestPowerOfFive)
        return 0.0;
    if (q > largestPowerOfFive)
        return kInfinity;
    const int leadingZeros = std::countl_zero(w);
    w <<= leadingZeros;
    const PowerOfFive& power = powersOfFive[static_cast<size_t>(q - smallestPowerOfFive)];
    Product product = multiply(w, power.high);
    // Only when the bits below the 55 that count are all ones can the low word carry into them.
    constexpr uint64_t kBelowPrecision = std::numeric_limits<uint64_t>::max() >> (kSignificandBits + 3);
    if ((product.high & kBelowPrecision) == kBelowPrecision) {
        const Product second = multiply(w, power.low);
        product.low += second.high;
        if (second.high > product.low)
            ++product.high;
    }
    const int upperBit = static_cast<int>(product.high >> 63);
    const int shift = upperBit + 64 - kSignificandBits - 3;
    uint64_t mantissa = product.high >> shift;
    int power2 = binaryPowerOfTen(q) + upperBit - leadingZeros + kExponentBias;

    if (power2 <= 0) {
        // Subnormal: fewer bits, rounded half up (no tie can reach this far from 1).
        if (-power2 + 1 >= 64)
            return 0.0;
        mantissa >>= -power2 + 1;
        mantissa += mantissa & 1;
        mantissa >>= 1;
        // Rounding may just reach the smallest normal.
        power2 = mantissa < (uint64_t{1} << kSignificandBits) ? 0 : 1;
        return __builtin_bit_cast(double, mantissa | (static_cast<uint64_t>(power2) << kSignificandBits));
    }
    // A tie rounds to even; only small powers can land exactly halfway.
    if (product.low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == product.high)
        mantissa &= ~uint64_t{1};
    mantissa += mantissa & 1;
    mantissa >>= 1;
    if (mantissa >= (uint64_t{2} << kSignificandBits)) {
        mantissa = uint64_t{1} << kSignificandBits;
        ++power2;
    }
    mantissa &= ~(uint64_t{1} << kSignificandBits);
    if (power2 >= kInfinitePower)
        return kInfinity;
    return __builtin_bit_cast(double, mantissa | (static_cast<uint64_t>(power2) << kSignificandBits));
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

}  // namespace

DecimalDigits shortestDigits(double value) {
    return shortest(value);
}

DecimalDigits shortestDigits(float value) {
    return shortest(value);
}

double nearestDouble(const DecimalDigits& decimal) {
    const uint64_t w = decimal.significand;
    const int q = decimal.exponent;
    double magnitude = 0.0;
    if (w == 0) {
        magnitude = 0.0;
    } else if (w <= (uint64_t{1} << 53) && q >= -22 && q <= 22) {
        // Both exact doubles, so the one operation rounds once, to the nearest.
        const double exact = static_cast<double>(w);
        magnitude = q < 0 ? exact / kExactPowers[static_cast<size_t>(-q)]
                          : exact * kExactPowers[static_cast<size_t>(q)];
    } else {
        magnitude = multiplyByPowerOfTen(w, q);
    }
    return decimal.negative ? -magnitude : magnitude;
}

int digitCount(uint64_t n) {
    // From the bit length (log10(2) is about 1233/4096), then one comparison.
    static constexpr uint64_t kPowers[20] = {1ull,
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
    return estimate + (estimate < 20 && (n | 1) >= kPowers[estimate] ? 1 : 0);
}
