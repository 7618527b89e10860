// BigAmount: the number type of every balance, price, output and rate. A double mantissa and a
// signed 64-bit exponent of ten, normalised so that 1 <= |mantissa| < 10 (zero is 0 e 0), so
// amounts can grow far past what a double holds. The exponent stays within maxExponent either way.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "game/base/DecimalDigits.h"

class BigAmount {
public:
    constexpr BigAmount() = default;

    // The largest power of ten an amount reaches, either way: half the exponent's 64-bit range, so
    // that the exponents of two amounts add and subtract without overflow. An amount stops there as
    // the counts stop at theirs: a result past it is the largest amount of its sign (largest()),
    // and one below 10^-maxExponent is zero. Saves hold any amount up to it.
    static constexpr int64_t maxExponent = INT64_MAX / 2;
    // 9.999999999999998e4611686018427387903: the largest double below 10, at maxExponent.
    static constexpr BigAmount largest() { return {largestBelowTen, maxExponent}; }
    // Counts and multipliers convert implicitly, as in the rules. Every int32 is an exact
    // double, so this is what fromParts(value, 0) gives, inline.
    BigAmount(int32_t value) : BigAmount(fromInteger(value)) {}  // NOLINT
    explicit BigAmount(float value);
    explicit BigAmount(double value);

    // From parts as stored; normalises, and stops at maxExponent. A NaN mantissa gives zero, an
    // infinite one the largest double.
    static BigAmount fromParts(double mantissa, int64_t exponent);
    // Parses a decimal such as "500", "0.25", "1.5e3" or "-2.5E-4"; false on anything else, and on a
    // power of ten beyond maxExponent either way.
    static bool parse(const std::string& text, BigAmount& out);

    double mantissa() const { return mantissa_; }
    int64_t exponent() const { return exponent_; }
    bool isZero() const { return mantissa_ == 0.0; }
    bool isNegative() const { return mantissa_ < 0.0; }

    // The arithmetic is inline: a frame does thousands of these, and most need one step by ten.
    BigAmount operator-() const { return isZero() ? *this : BigAmount(-mantissa_, exponent_); }
    friend BigAmount operator+(const BigAmount& a, const BigAmount& b) {
        // Zero's exponent is 0, which says nothing about its size: it must never be "the larger".
        if (a.isZero())
            return b;
        if (b.isZero())
            return a;
        // Which is larger is picked with masks, not by a branch that random amounts would mispredict.
        const uint64_t aLarger = 0 - static_cast<uint64_t>(a.exponent_ >= b.exponent_);
        const BigAmount larger = pick(aLarger, a, b);
        const BigAmount smaller = pick(aLarger, b, a);
        const uint64_t gap =
            static_cast<uint64_t>(larger.exponent_) - static_cast<uint64_t>(smaller.exponent_);
        // Past 17 digits the smaller one is below the larger one's precision.
        if (gap > 17)
            return larger;
        // Aligned on the smaller exponent: scaling the larger mantissa up by an exact power of ten
        // keeps short decimals exact (12 - 1 is 11), where scaling the smaller one down would not (0.1).
        const double sum = larger.mantissa_ * exactPowers[gap] + smaller.mantissa_;
        // Two mantissas of one sign sum to between 10^gap and 10^(gap + 2), so one of two exact
        // powers brings the sum into [1, 10), which is what normalised would give (see there); a
        // difference that cancels takes the general way.
        const double magnitude = magnitudeOf(sum);
        const uint64_t power = gap + static_cast<uint64_t>(magnitude >= exactPowers[gap + 1]);
        const double scaled = sum / exactPowers[power];
        // Both exponents are within maxExponent, so this cannot overflow; only the top can be passed.
        const int64_t exponent = smaller.exponent_ + static_cast<int64_t>(power);
        if (magnitudeOf(scaled) >= 1.0 && magnitudeOf(scaled) < 10.0 && exponent <= maxExponent)
            return {scaled, exponent};
        return normalised(sum, smaller.exponent_);
    }
    friend BigAmount operator-(const BigAmount& a, const BigAmount& b) { return a + -b; }
    friend BigAmount operator*(const BigAmount& a, const BigAmount& b) {
        // The product of two mantissas lies in [1, 100): one step by ten at most, chosen without a
        // branch, since random amounts would mispredict it half the time. Even next to 10 the step
        // lands in [1, 10), so it is what normalised would give (see there).
        const double product = a.mantissa_ * b.mantissa_;
        if (product == 0.0)  // only a zero factor makes it zero
            return {};
        const double magnitude = magnitudeOf(product);
        const bool step = magnitude >= 10.0;
        // Two exponents within maxExponent and a step sum to within the 64-bit range.
        const int64_t exponent = a.exponent_ + b.exponent_ + static_cast<int64_t>(step);
        if (!withinLimit(exponent))
            return normalised(product, a.exponent_ + b.exponent_);
        // Both candidates are worked out beside the test, so the division need not wait for it.
        return {selectAtLeast(magnitude, 10.0, product / 10.0, product), exponent};
    }
    // Division by zero gives zero: the rules never divide by zero, and a NaN must never reach a save.
    friend BigAmount operator/(const BigAmount& a, const BigAmount& b) {
        if (a.isZero() || b.isZero())
            return {};
        // The quotient lies in (0.1, 10): as for the product, the step is chosen without a branch.
        const double quotient = a.mantissa_ / b.mantissa_;
        const double magnitude = magnitudeOf(quotient);
        const bool step = magnitude < 1.0;
        const int64_t exponent = a.exponent_ - b.exponent_ - static_cast<int64_t>(step);
        if (!withinLimit(exponent))
            return normalised(quotient, a.exponent_ - b.exponent_);
        return {selectAtLeast(magnitude, 1.0, quotient, quotient * 10.0), exponent};
    }

    BigAmount& operator+=(const BigAmount& b) { return *this = *this + b; }
    BigAmount& operator-=(const BigAmount& b) { return *this = *this - b; }
    BigAmount& operator*=(const BigAmount& b) { return *this = *this * b; }
    BigAmount& operator/=(const BigAmount& b) { return *this = *this / b; }

    friend bool operator==(const BigAmount& a, const BigAmount& b) {
        return a.mantissa_ == b.mantissa_ && a.exponent_ == b.exponent_;
    }
    // The same bits, so -0 and 0, or two NaNs, are never taken for each other: what a kept result
    // is keyed on.
    friend bool sameBits(const BigAmount& a, const BigAmount& b) {
        // memcpy, not std::bit_cast: the web build's library has none.
        uint64_t aBits = 0, bBits = 0;
        std::memcpy(&aBits, &a.mantissa_, sizeof aBits);
        std::memcpy(&bBits, &b.mantissa_, sizeof bBits);
        return aBits == bBits && a.exponent_ == b.exponent_;
    }
    friend int compare(const BigAmount& a, const BigAmount& b) {  // -1, 0 or 1
        // With a zero or two signs the mantissas alone order the values; with one sign and two
        // exponents the exponents do, turned round for negatives. Picked by a mask, not branched
        // on: two amounts of one size, as sums and products meet, often share their exponent.
        const int byMantissa = (a.mantissa_ > b.mantissa_) - (a.mantissa_ < b.mantissa_);
        const int byExponent = (a.exponent_ > b.exponent_) - (a.exponent_ < b.exponent_);
        const int turned = a.mantissa_ > 0.0 ? byExponent : -byExponent;
        const int exponentDecides = -static_cast<int>((a.mantissa_ * b.mantissa_ > 0.0) & (byExponent != 0));
        return byMantissa ^ ((byMantissa ^ turned) & exponentDecides);
    }
    friend bool operator<(const BigAmount& a, const BigAmount& b) { return compare(a, b) < 0; }
    friend bool operator<=(const BigAmount& a, const BigAmount& b) { return compare(a, b) <= 0; }
    friend bool operator>(const BigAmount& a, const BigAmount& b) { return compare(a, b) > 0; }
    friend bool operator>=(const BigAmount& a, const BigAmount& b) { return compare(a, b) >= 0; }

    BigAmount floor() const;
    // Base-10 logarithm of the value; -infinity for zero, NaN for negatives (as for doubles).
    double log10() const;
    // 10 raised to the power `power`.
    static BigAmount pow10(const BigAmount& power);

    // Saturates at the largest double, 0 below the smallest. Through the mantissa's shortest
    // digits, so that 1.16 e 2 reads back as 116 and not 115.99999999999999.
    double toDouble() const { return doubleOfAmount(mantissa_, exponent_); }
    float toFloat() const;    // saturates at the largest float
    int32_t toInt32() const;  // truncates toward zero, saturates at the int32 range

    // Fixed point with `decimals` digits after the point, rounding half away from zero, every
    // integer digit written ("F0", "F2", "F4", "F5" are decimals 0, 2, 4, 5). Above an exponent of
    // 1000 the digits would run to pages, so the mantissa is written that way with "e<exponent>".
    std::string toFixed(int decimals) const;
    // "F0", "F2", "F4" or "F5"; any other format text falls back to "F2".
    std::string toFormat(const std::string& format) const;
    // Plain text: an integer value as the plain integer, otherwise the shortest decimal. Below an
    // exponent of -6 or above 1000 it is "<mantissa>E<exponent>" ("1.5E-7").
    std::string toString() const;
    // `<mantissa>e<exponent>` with the mantissa in shortest round-trip form ("3.75e-4", "0e0").
    std::string toParts() const;

private:
    // Already normalised parts, taken as they are.
    constexpr BigAmount(double mantissa, int64_t exponent) : mantissa_(mantissa), exponent_(exponent) {}
    // Brings any finite mantissa into [1, 10) with one scaling by a power of ten. Products and
    // quotients of two mantissas, and most sums, are one step by ten away; a step that lands in
    // [1, 10) is taken here, and everything else the long way.
    //
    // The step gives what the long way gives. That way scales by 10^k for the power k it finds,
    // and moves k by one when the result is at or past 10 or below 1. If x / 10^p rounds into
    // [1, 10) for an exact power 10^p, the true power of x is p, or p - 1 just below 10^p; the
    // power found is off from it by one at most (only log10 decides there). From p - 1 the result
    // rounds to 10 and moves to p; from p + 1 it rounds below 1 and moves back to p; so each start
    // ends on x / 10^p, rounded once. (tests/BigAmountDifferential_test.cpp checks it.)
    static BigAmount normalised(double mantissa, int64_t exponent) {
        const double magnitude = magnitudeOf(mantissa);
        if (magnitude >= 1.0 && magnitude < 10.0 && withinLimit(exponent))
            return {mantissa, exponent};
        // (The bounds first keep a division off the way of what is further away.)
        int64_t stepped = 0;
        if (magnitude >= 10.0 && magnitude < 100.0) {
            const double down = mantissa / 10.0;
            if (magnitudeOf(down) < 10.0 && !__builtin_add_overflow(exponent, 1, &stepped) &&
                withinLimit(stepped))
                return {down, stepped};
        } else if (magnitude < 1.0 && magnitude >= 0.1) {
            const double up = mantissa * 10.0;
            if (magnitudeOf(up) >= 1.0 && !__builtin_sub_overflow(exponent, 1, &stepped) &&
                withinLimit(stepped))
                return {up, stepped};
        }
        return normalisedFully(mantissa, exponent);
    }
    // Ends every way through limited().
    static BigAmount normalisedFully(double mantissa, int64_t exponent);
    // A normalised mantissa at any exponent, stopped at maxExponent either way.
    static BigAmount limited(double mantissa, int64_t exponent) {
        if (withinLimit(exponent))
            return {mantissa, exponent};
        return exponent > 0 ? BigAmount(mantissa < 0.0 ? -largestBelowTen : largestBelowTen, maxExponent)
                            : BigAmount();
    }
    // -maxExponent <= exponent <= maxExponent, in one comparison: the shift by maxExponent wraps
    // everything outside past 2 maxExponent.
    static constexpr bool withinLimit(int64_t exponent) {
        return static_cast<uint64_t>(exponent) + static_cast<uint64_t>(maxExponent) <=
               2 * static_cast<uint64_t>(maxExponent);
    }
    static constexpr double largestBelowTen = 9.999999999999998;
    // An integer's power of ten is its digit count less one, found from its bit length and one
    // comparison; one division by that exact power then lands in [1, 10), as normalised would.
    static BigAmount fromInteger(int32_t value) {
        const uint32_t magnitude =
            value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        // Counts are mostly zero or one digit, which need no division.
        if (magnitude < 10)
            return magnitude == 0 ? BigAmount() : BigAmount(static_cast<double>(value), 0);
        // floor(bit length x log10(2)) is the digit count or one less (1233 / 4096 is about log10(2)).
        const int estimate = ((32 - __builtin_clz(magnitude | 1)) * 1233) >> 12;
        const int power = estimate + static_cast<int>((magnitude | 1) >= integerPowers[estimate]) - 1;
        const double scaled = static_cast<double>(value) / exactPowers[power];
        if (magnitudeOf(scaled) >= 1.0 && magnitudeOf(scaled) < 10.0)
            return {scaled, power};
        return normalised(static_cast<double>(value), 0);
    }
    // 10^0 .. 10^9, the powers below an int32's largest.
    static constexpr uint32_t integerPowers[10] = {1,      10,      100,      1000,      10000,
                                                   100000, 1000000, 10000000, 100000000, 1000000000};
    static double magnitudeOf(double value) { return __builtin_fabs(value); }

    // `first` where value >= edge, else `second`: picked by a mask in the floating-point registers
    // (two lanes, of which one is used), so the pick neither branches nor waits for a move to the
    // integer ones.
    using Lanes = double __attribute__((vector_size(16)));
    using LaneMasks = int64_t __attribute__((vector_size(16)));
    static double selectAtLeast(double value, double edge, double first, double second) {
        const LaneMasks mask = Lanes{value, value} >= Lanes{edge, edge};
        const auto firstBits = (LaneMasks)(Lanes{first, first});
        const auto secondBits = (LaneMasks)(Lanes{second, second});
        return ((Lanes)((firstBits & mask) | (secondBits & ~mask)))[0];
    }
    // `first` where the mask is all ones, `second` where it is zero.
    static BigAmount pick(uint64_t mask, const BigAmount& first, const BigAmount& second) {
        const uint64_t mantissa = (__builtin_bit_cast(uint64_t, first.mantissa_) & mask) |
                                  (__builtin_bit_cast(uint64_t, second.mantissa_) & ~mask);
        const uint64_t exponent = (static_cast<uint64_t>(first.exponent_) & mask) |
                                  (static_cast<uint64_t>(second.exponent_) & ~mask);
        return {__builtin_bit_cast(double, mantissa), static_cast<int64_t>(exponent)};
    }

    // Exponent sums and differences saturate rather than wrap.
    static int64_t addExponents(int64_t a, int64_t b) {
        int64_t sum = 0;
        if (__builtin_add_overflow(a, b, &sum))
            return b > 0 ? INT64_MAX : INT64_MIN;
        return sum;
    }
    static int64_t subtractExponents(int64_t a, int64_t b) {
        int64_t difference = 0;
        if (__builtin_sub_overflow(a, b, &difference))
            return b < 0 ? INT64_MAX : INT64_MIN;
        return difference;
    }

    // 10^0 .. 10^18, every one an exact double.
    static constexpr double exactPowers[19] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                               1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

    double mantissa_ = 0.0;
    int64_t exponent_ = 0;
};
