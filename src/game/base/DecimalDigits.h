// Doubles to and from decimal significands without going through text: the shortest digits of a
// double (fmt's shortest-digit search) and the nearest double to significand x 10^exponent.
#pragma once

#include <cstdint>

// A value as significand x 10^exponent, the significand without trailing zeros (0 for zero).
struct DecimalDigits {
    bool negative = false;
    uint64_t significand = 0;
    int exponent = 0;
};

// The fewest significant digits that read back as `value` (finite), the nearest of them on a choice.
DecimalDigits shortestDigits(double value);
DecimalDigits shortestDigits(float value);
// The same for a mantissa, 1 <= |mantissa| < 10, found on 64-bit integers: its decimal exponent is
// known, so it needs no table of powers and no search for the scale.
DecimalDigits shortestMantissaDigits(double mantissa);
// The shortest digits of a normal double (finite, nonzero, not subnormal) read as d0.d1d2...: the
// nearest double to that (in [1, 10] with the sign, 10 itself where the digits round up), and the
// power of ten of the first digit. What nearestDouble gives for shortestDigits moved to one digit
// before the point, without stripping the trailing zeros in between.
struct LeadingDigits {
    double mantissa = 0.0;
    int exponent = 0;
};
LeadingDigits leadingDigits(double value);
// An amount's double: nearestDouble of the shortest digits of `mantissa` (1 <= |mantissa| < 10,
// or 0) times 10^exponent, but the largest double (with the sign) past it, and 0 for zero and for
// an exponent below -324.
double doubleOfAmount(double mantissa, int64_t exponent);

// The double nearest to significand x 10^exponent, ties to even, as strtod rounds: infinity past
// the largest double, zero (signed) below the smallest.
double nearestDouble(const DecimalDigits& decimal);

// How many decimal digits `n` has (1 for 0).
int digitCount(uint64_t n);
