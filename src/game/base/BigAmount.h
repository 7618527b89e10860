// BigAmount: the number type of every balance, price, output and rate. A double mantissa and a
// signed 64-bit exponent of ten, normalised so that 1 <= |mantissa| < 10 (zero is 0 e 0), so
// amounts can grow far past what a double holds.
#pragma once

#include <cstdint>
#include <string>

class BigAmount {
public:
    constexpr BigAmount() = default;
    BigAmount(int32_t value);  // NOLINT: counts and multipliers convert implicitly, as in the rules
    explicit BigAmount(float value);
    explicit BigAmount(double value);

    // From parts as stored; normalises. A NaN mantissa gives zero, an infinite one the largest double.
    static BigAmount fromParts(double mantissa, int64_t exponent);
    // Parses a decimal such as "500", "0.25", "1.5e3" or "-2.5E-4"; false on anything else.
    static bool parse(const std::string& text, BigAmount& out);

    double mantissa() const { return mantissa_; }
    int64_t exponent() const { return exponent_; }
    bool isZero() const { return mantissa_ == 0.0; }
    bool isNegative() const { return mantissa_ < 0.0; }

    BigAmount operator-() const;
    friend BigAmount operator+(const BigAmount& a, const BigAmount& b);
    friend BigAmount operator-(const BigAmount& a, const BigAmount& b);
    friend BigAmount operator*(const BigAmount& a, const BigAmount& b);
    // Division by zero gives zero: the rules never divide by zero, and a NaN must never reach a save.
    friend BigAmount operator/(const BigAmount& a, const BigAmount& b);
    BigAmount& operator+=(const BigAmount& b) { return *this = *this + b; }
    BigAmount& operator-=(const BigAmount& b) { return *this = *this - b; }
    BigAmount& operator*=(const BigAmount& b) { return *this = *this * b; }
    BigAmount& operator/=(const BigAmount& b) { return *this = *this / b; }

    friend bool operator==(const BigAmount& a, const BigAmount& b) {
        return a.mantissa_ == b.mantissa_ && a.exponent_ == b.exponent_;
    }
    friend int compare(const BigAmount& a, const BigAmount& b);  // -1, 0 or 1
    friend bool operator<(const BigAmount& a, const BigAmount& b) { return compare(a, b) < 0; }
    friend bool operator<=(const BigAmount& a, const BigAmount& b) { return compare(a, b) <= 0; }
    friend bool operator>(const BigAmount& a, const BigAmount& b) { return compare(a, b) > 0; }
    friend bool operator>=(const BigAmount& a, const BigAmount& b) { return compare(a, b) >= 0; }

    BigAmount floor() const;
    // Base-10 logarithm of the value; -infinity for zero, NaN for negatives (as for doubles).
    double log10() const;
    // 10 raised to the power `power`.
    static BigAmount pow10(const BigAmount& power);

    double toDouble() const;  // saturates at the largest double, 0 below the smallest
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
    // Brings any finite mantissa into [1, 10) with one scaling by a power of ten.
    static BigAmount normalised(double mantissa, int64_t exponent);

    double mantissa_ = 0.0;
    int64_t exponent_ = 0;
};
