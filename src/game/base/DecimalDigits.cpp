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

// 10^0 .. 10^19, every power of ten below 2^64.
constexpr std::array<uint64_t, 20> integerPowers = {1ull,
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

constexpr int significandBits = 52;
constexpr int exponentBias = 1023;
constexpr int infinitePower = 0x7FF;
constexpr double infinity = std::numeric_limits<double>::infinity();

// The binary exponent of 10^q, less 63 plus the significand's offset: floor(q log2 10) + 63.
int binaryPowerOfTen(int q) {
    return (((152170 + 65536) * q) >> 16) + 63;
}

// w (its top bit set) times the 128 leading bits of 5^q, the upper 128 bits of it.
inline Product productWithPowerOfFive(uint64_t w, int q) {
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
    return product;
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
    const Product product = productWithPowerOfFive(w << leadingZeros, q);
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

// The bits of the nearest double to w x 10^-16 for w of 17 digits: as multiplyByPowerOfTen, less
// what cannot happen here. The result is in [1, 10], so neither subnormal nor infinite, and never
// halfway between two doubles (where w x 10^-16 is exact it is t / 2^16 with t below 2^20).
inline uint64_t seventeenDigitsRead(uint64_t w) {
    const int leadingZeros = __builtin_clzll(w);
    const Product product = productWithPowerOfFive(w << leadingZeros, -16);
    const int upperBit = static_cast<int>(product.high >> 63);
    uint64_t mantissa = product.high >> (upperBit + 64 - significandBits - 3);
    mantissa = (mantissa + (mantissa & 1)) >> 1;
    // The mantissa holds its leading bit, and rounding up may carry it into the exponent: adding it
    // to the exponent less one takes both.
    const int power2 = binaryPowerOfTen(-16) + upperBit - leadingZeros + exponentBias;
    return (static_cast<uint64_t>(power2 - 1) << significandBits) + mantissa;
}

// fmt's search multiplies by the 128 leading bits of 10^k (those of 5^k) from a table of its own.
// Ours holds the same bits for 5^-27 .. 5^55 (exact from 5^0 on, rounded up alike below it) and
// one less in the last bit beyond them, where fmt's are rounded up and ours are not or are by the
// other rule (checked entry by entry against fmt's full table for k in -292 .. 308).
inline Product cachedPowerOfTen(int k) {
    const PowerOfFive& power = powersOfFive[static_cast<size_t>(k - smallestPowerOfFive)];
    const bool same = k >= -27 && k <= 55;
    return {power.high, power.low + static_cast<uint64_t>(!same)};
}

// floor(e log10(2)) and floor(k log2(10)), exact over the exponents of doubles.
inline int floorLog10OfPowerOfTwo(int e) {
    return (e * 315653) >> 20;
}
inline int floorLog2OfPowerOfTen(int k) {
    return (k * 1741647) >> 19;
}

// The shortest digits of a positive normal double by the common way of fmt's search (Dragonbox,
// two digits of margin), step for step, on the table above, as significand x 10^exponent with
// the trailing zeros left in: 16 or 17 digits (c x 2^e / 10^floor(e log10 2) lies in [1, 10)
// for a significand c of 53 bits). False where the search takes one of its rarer ways (a power of
// two, an interval's end that may be an integer or a tie to resolve, about one double in a
// hundred); fmt's own search then decides. Which of its two ways the search ends by is a coin
// toss for random doubles, so both are worked out and one is picked, rather than branched on.
inline bool commonShortestDigits(uint64_t bits, uint64_t& significand, int& exponent) {
    const uint64_t field = bits & ((uint64_t{1} << significandBits) - 1);
    const int binaryExponent = static_cast<int>(bits >> significandBits) - exponentBias - significandBits;
    const int minusK = floorLog10OfPowerOfTwo(binaryExponent) - 2;
    if (field == 0 || -minusK > largestPowerOfFive)
        return false;
    const Product cache = cachedPowerOfTen(-minusK);
    const int beta = binaryExponent + floorLog2OfPowerOfTen(-minusK);
    const uint32_t delta = static_cast<uint32_t>(cache.high >> (63 - beta));
    const uint64_t twice = (field | (uint64_t{1} << significandBits)) << 1;
    // The upper 128 bits of the 192-bit product of the interval's upper end and the power.
    const uint64_t u = (twice | 1) << beta;
    const Product upper = multiply(u, cache.high);
    const uint64_t carried = multiply(u, cache.low).high;
    const uint64_t middle = upper.low + carried;
    const uint64_t z = upper.high + static_cast<uint64_t>(middle < carried);
    const uint64_t big = multiply(z, 2361183241434822607ull).high >> 7;  // z / 1000
    const uint32_t remainder = static_cast<uint32_t>(z - 1000 * big);
    // The two-digit way: 656 = 2^16 / 100 + 1 divides by 100 and tells whether it was exact.
    const uint32_t distance = (remainder - delta / 2 + 50) * 656;
    const bool divisible = (distance & 0xFFFF) < 656;
    const bool threeDigitWay = remainder < delta;
    if ((middle == 0) | (remainder == delta) | (!threeDigitWay & divisible))
        return false;
    // The three-digit way's digits, one place further up, with a zero after them.
    significand = big * 10 + ((distance >> 16) & (static_cast<uint32_t>(threeDigitWay) - 1));
    exponent = minusK + 2;
    return true;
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
struct MantissaDigits {
    DecimalDigits shortest;
    // The same digits with their trailing zeros up to 17 digits, in units of 10^-16: one
    // multiplication by a power of ten reads them at any scale, whatever their length.
    uint64_t seventeen = 0;
};

inline MantissaDigits mantissaDigits(double mantissa) {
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
    MantissaDigits found;
    found.shortest.negative = mantissa < 0.0;
    found.shortest.significand = nearest17 ^ ((nearest17 ^ nearest16) & shorterMask);
    found.shortest.exponent = -16 + static_cast<int>(shorter);
    found.seventeen = nearest17 ^ ((nearest17 ^ (nearest16 * 10)) & shorterMask);
    if (!(shorter & ((lowest16 + 9) / 10 <= highest16 / 10)))
        return found;
    // 15 digits or fewer, as short decimals such as 1.25 have. The interval is narrower than 100
    // units, so it holds one multiple of 100 and no other multiple of any larger power: that one
    // is the digits, less its trailing zeros.
    uint64_t digits = highest16 / 10;
    found.seventeen = digits * 100;
    found.shortest.exponent = -14;
    for (const auto& [power, zeros] : trailingZeros) {
        if (digits % power == 0) {
            digits /= power;
            found.shortest.exponent += zeros;
        }
    }
    found.shortest.significand = digits;
    return found;
}

// For a mantissa's binade in [1, 10) (its binary exponent, 0 .. 3): the powers of ten that scale
// its significand to 17, 16 and 15 digits with the point between the two words of the product
// whatever the binade (the significand is moved up 11 bits, the power 1 and the binade's), and
// the half-width of its interval (half a unit of its last bit) in the last two, as bits below
// that point. One row, read once, so that no shift waits for a count.
struct BinadeScales {
    uint64_t units, tens, hundreds;
    uint64_t halfInTens, halfInHundreds;
};
constexpr std::array<BinadeScales, 4> binadeScales = [] {
    std::array<BinadeScales, 4> rows{};
    for (int binade = 0; binade < 4; ++binade) {
        rows[static_cast<size_t>(binade)] = {
            integerPowers[16] << (binade + 1), integerPowers[15] << (binade + 1),
            integerPowers[14] << (binade + 1), 5 * integerPowers[14] << (binade + 12),
            5 * integerPowers[13] << (binade + 12)};
    }
    return rows;
}();

// The whole part of significand x power (the point between the words), and the bits below it.
struct Scaled {
    uint64_t whole;
    uint64_t below;
};
inline Scaled scaled(uint64_t significand, uint64_t power) {
    const Product product = multiply(significand, power);
    return {product.high, product.low};
}

// What mantissaDigits(mantissa).seventeen gives, from the mantissa's bits (the sign ignored), with
// only what that needs: the multiple of 100 inside the mantissa's interval, else the multiple of
// 10 nearest the value if it is inside, else the nearest 17 digits. The value is scaled to the
// three lengths at once, rather than divided by 10 and then 100: which candidate lies inside is
// read off the bits below each scaled value, side by side. The whole below the value lies inside
// when the value is above it by less than the half-width, the one above when it is below that by
// less. Only a power of two has a narrower interval below, and there every scaled value is whole,
// so the narrower side never decides. False, leaving `found` unset, where a scaled value lies
// exactly halfway between two wholes (a mantissa with 16 or 17 bits below the point): there
// mantissaDigits decides the tie.
inline bool seventeenDigits(uint64_t bits, uint64_t& found) {
    // The significand moved up to the top of its word.
    const uint64_t significand = (bits << 11) | (uint64_t{1} << 63);
    const BinadeScales& row = binadeScales[((bits >> significandBits) & 0x7FF) - exponentBias];
    const Scaled units = scaled(significand, row.units);
    const Scaled tens = scaled(significand, row.tens);
    const Scaled hundreds = scaled(significand, row.hundreds);
    constexpr uint64_t half = uint64_t{1} << 63;
    if ((units.below == half) | (tens.below == half)) [[unlikely]]
        return false;
    // (0 - below is the distance up to the next whole, but for a whole value, which is inside.)
    const bool tensInside = (tens.below < row.halfInTens) | (0 - tens.below < row.halfInTens);
    // The interval is narrower than a hundred, so it holds one of the two at most.
    const bool nextHundredInside = hundreds.below > 0 - row.halfInHundreds;
    const bool hundredsInside = (hundreds.below < row.halfInHundreds) | nextHundredInside;

    found = units.whole + (units.below > half);
    found ^= (found ^ ((tens.whole + (tens.below > half)) * 10)) & (0 - static_cast<uint64_t>(tensInside));
    found ^=
        (found ^ ((hundreds.whole + nextHundredInside) * 100)) & (0 - static_cast<uint64_t>(hundredsInside));
    return true;
}

// Kept off the common way, so that its registers are not saved on every call.
[[gnu::noinline]] uint64_t seventeenDigitsOfATie(double mantissa) {
    return mantissaDigits(mantissa).seventeen;
}

// The bits of the largest double, where an amount's double stops.
constexpr uint64_t largestDoubleBits = 0x7FEF'FFFF'FFFF'FFFF;

// Subnormal bits of a result below the smallest normal double: fewer bits, rounded half up (no tie
// can reach this far from 1). `mantissa` holds the 54 leading bits, `power2` the biased exponent.
[[gnu::noinline]] uint64_t subnormalBits(uint64_t mantissa, int power2) {
    if (-power2 + 1 >= 64)
        return 0;
    mantissa >>= -power2 + 1;
    mantissa += mantissa & 1;
    mantissa >>= 1;
    // Rounding may just reach the smallest normal, whose bits follow on.
    return mantissa;
}

// The bits of the nearest double to w x 10^q for w of 17 digits (10^16 <= w < 10^17) and q within
// the table, as multiplyByPowerOfTen gives them, but stopped at the largest double rather than
// infinite: the lengths of w known, the rare ways (the second word, a subnormal, a tie) kept off
// the common one, and the carry and the stop taken without a branch.
inline uint64_t seventeenDigitsScaled(uint64_t w, int q) {
    const int leadingZeros = __builtin_clzll(w);
    const Product product = productWithPowerOfFive(w << leadingZeros, q);
    const int upperBit = static_cast<int>(product.high >> 63);
    const int shift = upperBit + 64 - significandBits - 3;
    uint64_t mantissa = product.high >> shift;
    const int power2 = binaryPowerOfTen(q) + upperBit - leadingZeros + exponentBias;
    if (power2 <= 0) [[unlikely]]
        return subnormalBits(mantissa, power2);
    // A tie rounds to even; only small powers can land exactly halfway.
    if (product.low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == product.high)
        [[unlikely]]
        mantissa &= ~uint64_t{1};
    mantissa = (mantissa + (mantissa & 1)) >> 1;
    // The mantissa holds its leading bit, and rounding up may carry it into the exponent: adding it
    // to the exponent less one takes both. Past the largest double the bits compare above its own.
    const uint64_t result = (static_cast<uint64_t>(power2 - 1) << significandBits) + mantissa;
    return result < largestDoubleBits ? result : largestDoubleBits;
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
    return mantissaDigits(mantissa).shortest;
}

double doubleOfAmount(double mantissa, int64_t exponent) {
    const uint64_t bits = __builtin_bit_cast(uint64_t, mantissa);
    const uint64_t sign = bits & (uint64_t{1} << 63);
    // Zero and everything below the smallest subnormal's half are zero, unsigned; past the largest
    // double's exponent the largest double. One comparison keeps both off the common way.
    if ((bits << 1) == 0 || static_cast<uint64_t>(exponent) + 324 > 324 + 308) [[unlikely]] {
        if ((bits << 1) == 0 || exponent < 0)
            return 0.0;
        return __builtin_bit_cast(double, sign | largestDoubleBits);
    }
    uint64_t digits = 0;
    if (!seventeenDigits(bits, digits)) [[unlikely]]
        digits = seventeenDigitsOfATie(mantissa);
    return __builtin_bit_cast(double, sign | seventeenDigitsScaled(digits, static_cast<int>(exponent) - 16));
}

LeadingDigits leadingDigits(double value) {
    const uint64_t bits = __builtin_bit_cast(uint64_t, value);
    uint64_t significand = 0;  // 16 or 17 digits
    int exponent = 0;
    if (!commonShortestDigits(bits & ~(uint64_t{1} << 63), significand, exponent)) {
        const DecimalDigits digits = shortest(value);
        const int count = digitCount(digits.significand);
        significand = digits.significand * integerPowers[static_cast<size_t>(17 - count)];
        exponent = digits.exponent + count - 17;
    }
    // As 17 digits, one multiplication by 10^-16 reads them as d0.d1d2..., whatever their length.
    const bool sixteen = significand < integerPowers[16];
    // (Multiplied rather than picked: a branch would mispredict on every other double.)
    const uint64_t magnitude = seventeenDigitsRead(significand * (1 + 9 * static_cast<uint64_t>(sixteen)));
    return {__builtin_bit_cast(double, magnitude | (bits & (uint64_t{1} << 63))),
            exponent + 16 - static_cast<int>(sixteen)};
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
    const int estimate = static_cast<int>((std::bit_width(n | 1) * 1233) >> 12);
    return estimate + (estimate < 20 && (n | 1) >= integerPowers[static_cast<size_t>(estimate)] ? 1 : 0);
}
