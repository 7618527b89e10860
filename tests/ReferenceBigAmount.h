// The BigAmount of before the integer conversions: every mantissa through its shortest decimal
// text (to_chars) and strtod, the power found by log10. Kept as the oracle that the fast paths
// must match bit for bit.
#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace reference {

inline std::string shortestText(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    if (auto plus = out.find("e+"); plus != std::string::npos)
        out.erase(plus + 1, 1);
    return out;
}

inline std::optional<double> parseDouble(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    const char c = text[0];
    if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')))
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

class ReferenceBigAmount {
public:
    constexpr ReferenceBigAmount() = default;
    ReferenceBigAmount(int32_t value);  // NOLINT: counts and multipliers convert implicitly, as in the rules
    explicit ReferenceBigAmount(float value);
    explicit ReferenceBigAmount(double value);

    // From parts as stored; normalises. A NaN mantissa gives zero, an infinite one the largest double.
    static ReferenceBigAmount fromParts(double mantissa, int64_t exponent);
    // Parses a decimal such as "500", "0.25", "1.5e3" or "-2.5E-4"; false on anything else.
    static bool parse(const std::string& text, ReferenceBigAmount& out);

    double mantissa() const { return mantissa_; }
    int64_t exponent() const { return exponent_; }
    bool isZero() const { return mantissa_ == 0.0; }
    bool isNegative() const { return mantissa_ < 0.0; }

    ReferenceBigAmount operator-() const;
    friend ReferenceBigAmount operator+(const ReferenceBigAmount& a, const ReferenceBigAmount& b);
    friend ReferenceBigAmount operator-(const ReferenceBigAmount& a, const ReferenceBigAmount& b);
    friend ReferenceBigAmount operator*(const ReferenceBigAmount& a, const ReferenceBigAmount& b);
    // Division by zero gives zero: the rules never divide by zero, and a NaN must never reach a save.
    friend ReferenceBigAmount operator/(const ReferenceBigAmount& a, const ReferenceBigAmount& b);
    ReferenceBigAmount& operator+=(const ReferenceBigAmount& b) { return *this = *this + b; }
    ReferenceBigAmount& operator-=(const ReferenceBigAmount& b) { return *this = *this - b; }
    ReferenceBigAmount& operator*=(const ReferenceBigAmount& b) { return *this = *this * b; }
    ReferenceBigAmount& operator/=(const ReferenceBigAmount& b) { return *this = *this / b; }

    friend bool operator==(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
        return a.mantissa_ == b.mantissa_ && a.exponent_ == b.exponent_;
    }
    friend int compare(const ReferenceBigAmount& a, const ReferenceBigAmount& b);  // -1, 0 or 1
    friend bool operator<(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
        return compare(a, b) < 0;
    }
    friend bool operator<=(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
        return compare(a, b) <= 0;
    }
    friend bool operator>(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
        return compare(a, b) > 0;
    }
    friend bool operator>=(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
        return compare(a, b) >= 0;
    }

    ReferenceBigAmount floor() const;
    // Base-10 logarithm of the value; -infinity for zero, NaN for negatives (as for doubles).
    double log10() const;
    // 10 raised to the power `power`.
    static ReferenceBigAmount pow10(const ReferenceBigAmount& power);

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
    constexpr ReferenceBigAmount(double mantissa, int64_t exponent)
        : mantissa_(mantissa), exponent_(exponent) {}
    // Brings any finite mantissa into [1, 10) with one scaling by a power of ten.
    static ReferenceBigAmount normalised(double mantissa, int64_t exponent);
    // Past kMaxExponent the largest amount of the sign; below its inverse zero.
    static ReferenceBigAmount limited(double mantissa, int64_t exponent) {
        if (exponent > kMaxExponent)
            return {mantissa < 0.0 ? -9.999999999999998 : 9.999999999999998, kMaxExponent};
        if (exponent < -kMaxExponent)
            return {};
        return {mantissa, exponent};
    }
    static constexpr int64_t kMaxExponent = INT64_MAX / 2;

    double mantissa_ = 0.0;
    int64_t exponent_ = 0;
};

namespace detail {

// [SECTION] Exponents and powers of ten

inline int64_t addExponents(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

inline int64_t subtractExponents(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? INT64_MAX : INT64_MIN;
    return difference;
}

constexpr int kLargestPower = 308;

// 10^0 .. 10^308 as the nearest doubles; 10^0 .. 10^22 are exact, which is what keeps the
// normalisation of ordinary values exact.
inline const std::array<double, kLargestPower + 1>& powersOfTen() {
    static const std::array<double, kLargestPower + 1> table = [] {
        std::array<double, kLargestPower + 1> powers{};
        for (int i = 0; i <= kLargestPower; ++i)
            powers[i] = parseDouble("1e" + std::to_string(i)).value_or(0.0);
        return powers;
    }();
    return table;
}

// value / 10^power with one rounding; |power| <= 308.
inline double scaledDown(double value, int power) {
    return power >= 0 ? value / powersOfTen()[power] : value * powersOfTen()[-power];
}

// The largest double, 1.7976931348623157e308, as normalised parts.
constexpr double kLargestMantissa = 1.7976931348623157;
constexpr int64_t kLargestExponent = 308;

// [SECTION] Decimal digits

// A value as decimal digits: d0.d1d2... x 10^exponent, no leading or trailing zeros; zero has none.
struct Decimal {
    bool negative = false;
    std::string digits;
    int64_t exponent = 0;
};

// An exponent past this is no amount at all; refusing it also keeps the sums below from overflow.
constexpr int64_t kLargestWrittenExponent = INT64_MAX / 2;

// The exponent of a decimal text from `from` (after the "e"), which must run to the end of it.
inline bool scanExponent(const std::string& text, size_t from, int64_t& written) {
    size_t i = from;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        const int digit = text[i] - '0';
        if (value > (kLargestWrittenExponent - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    written = negative ? -value : value;
    return true;
}

// Splits a decimal text ("-12.5e+3", "0.0001", "500") into its digits and exponent; false on
// anything else, "nan" and "inf" included.
inline bool scanDecimal(const std::string& text, Decimal& out) {
    // A midpoint between two doubles of [1, 10) has at most 54 digits, so 64 digits and one sticky
    // digit for anything nonzero after them round exactly as the whole text would.
    constexpr size_t kKeptDigits = 64;
    Decimal decimal;
    size_t i = 0;
    const size_t size = text.size();
    if (i < size && (text[i] == '-' || text[i] == '+'))
        decimal.negative = text[i++] == '-';

    bool sticky = false;
    bool sawDigit = false;
    bool sawPoint = false;
    int64_t wholeDigits = 0;   // digits before the point
    int64_t leadingZeros = 0;  // zeros before the first nonzero digit
    for (; i < size; ++i) {
        const char c = text[i];
        if (c == '.' && !sawPoint) {
            sawPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        sawDigit = true;
        if (!sawPoint)
            ++wholeDigits;
        if (decimal.digits.empty() && c == '0') {
            ++leadingZeros;
        } else if (decimal.digits.size() < kKeptDigits) {
            decimal.digits += c;
        } else if (c != '0') {
            sticky = true;
        }
        if (wholeDigits > kLargestWrittenExponent || leadingZeros > kLargestWrittenExponent)
            return false;
    }
    if (!sawDigit)
        return false;

    int64_t written = 0;
    if (i < size && ((text[i] != 'e' && text[i] != 'E') || !scanExponent(text, i + 1, written)))
        return false;

    if (decimal.digits.empty()) {
        out = Decimal{};
        return true;
    }
    if (sticky) {
        decimal.digits += '1';
    } else {
        while (decimal.digits.back() == '0')
            decimal.digits.pop_back();
    }
    decimal.exponent = wholeDigits - leadingZeros - 1 + written;
    out = decimal;
    return true;
}

// The shortest decimal digits of a finite double. A subnormal double holds few bits, and its
// shortest digits ("5e-324") would be far from its value, so it is lifted first (the product by
// 1e18 is as close to it as any normal double).
inline Decimal decimalOf(double value) {
    if (std::fabs(value) < DBL_MIN && value != 0.0) {
        Decimal lifted = decimalOf(value * 1e18);
        lifted.exponent -= 18;
        return lifted;
    }
    Decimal decimal;
    scanDecimal(shortestText(value), decimal);
    return decimal;
}

// "d0.d1d2..." of the digits, with the sign.
inline std::string mantissaText(const Decimal& decimal) {
    std::string text = decimal.negative ? "-" : "";
    text += decimal.digits[0];
    if (decimal.digits.size() > 1)
        text += "." + decimal.digits.substr(1);
    return text;
}

// The nearest double to d0.d1d2..., with the sign: in [1, 10], 10 itself when the digits round up.
inline double mantissaOf(const Decimal& decimal) {
    const double magnitude = parseDouble(mantissaText(Decimal{false, decimal.digits, 0})).value_or(0.0);
    return decimal.negative ? -magnitude : magnitude;
}

// Adds one to a digit string; true when it carried into a new leading digit ("999" -> "1000").
inline bool incrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// Fixed point with `decimals` digits after the point, rounded half away from zero on the digits.
inline std::string fixedText(const Decimal& decimal, int decimals) {
    // Digits that stay: those before the point plus `decimals` after it.
    const int64_t kept = decimal.exponent + 1 + decimals;
    const int64_t available = static_cast<int64_t>(decimal.digits.size());
    std::string scaled;  // the value x 10^decimals, rounded, as an integer
    if (kept >= 0) {
        scaled = decimal.digits.substr(0, static_cast<size_t>(std::min(kept, available)));
        if (kept > available)
            scaled.append(static_cast<size_t>(kept - available), '0');
        if (kept < available && decimal.digits[static_cast<size_t>(kept)] >= '5') {
            if (scaled.empty())
                scaled = "0";
            incrementDigits(scaled);
        }
    }
    // A value that rounds to zero prints without a minus sign.
    const bool negative = decimal.negative && !scaled.empty();
    const size_t fraction = static_cast<size_t>(decimals);
    if (scaled.size() <= fraction)
        scaled.insert(0, fraction + 1 - scaled.size(), '0');
    std::string text = negative ? "-" : "";
    text += scaled.substr(0, scaled.size() - fraction);
    if (fraction > 0)
        text += "." + scaled.substr(scaled.size() - fraction);
    return text;
}

constexpr int64_t kLongestPlainExponent = 1000;

}  // namespace detail
using namespace detail;

// [SECTION] Making and normalising

inline ReferenceBigAmount ReferenceBigAmount::normalised(double mantissa, int64_t exponent) {
    if (std::isnan(mantissa) || mantissa == 0.0)
        return {};
    if (std::isinf(mantissa))
        return {std::copysign(kLargestMantissa, mantissa), kLargestExponent};
    double magnitude = std::fabs(mantissa);
    if (magnitude >= 1.0 && magnitude < 10.0)
        return limited(mantissa, exponent);
    if (magnitude < 1e-300) {
        // Lift subnormals so the power table reaches them (one more rounding, below 1e-16).
        mantissa *= 1e18;
        magnitude = std::fabs(mantissa);
        exponent = subtractExponents(exponent, 18);
    }
    int power = static_cast<int>(std::floor(std::log10(magnitude)));
    double scaled = scaledDown(mantissa, power);
    // log10 may miss by one next to a power of ten, and the rounding of the one division may land
    // on 10 itself; either way the neighbouring power decides.
    if (std::fabs(scaled) >= 10.0) {
        ++power;
        const double next = scaledDown(mantissa, power);
        scaled = std::fabs(next) >= 1.0 ? next : std::copysign(1.0, mantissa);
    } else if (std::fabs(scaled) < 1.0) {
        const double previous = scaledDown(mantissa, power - 1);
        if (std::fabs(previous) < 10.0) {
            scaled = previous;
            --power;
        } else {
            scaled = std::copysign(1.0, mantissa);
        }
    }
    return limited(scaled, addExponents(exponent, power));
}

ReferenceBigAmount::ReferenceBigAmount(int32_t value) : ReferenceBigAmount(static_cast<double>(value)) {}

ReferenceBigAmount::ReferenceBigAmount(float value) : ReferenceBigAmount(static_cast<double>(value)) {}

ReferenceBigAmount::ReferenceBigAmount(double value) : ReferenceBigAmount(fromParts(value, 0)) {}

inline ReferenceBigAmount ReferenceBigAmount::fromParts(double mantissa, int64_t exponent) {
    if (std::isnan(mantissa) || mantissa == 0.0)
        return {};
    if (std::isinf(mantissa))
        return {std::copysign(kLargestMantissa, mantissa), kLargestExponent};
    const double magnitude = std::fabs(mantissa);
    if (magnitude >= 1.0 && magnitude < 10.0)
        return limited(mantissa, exponent);
    // An integer below 1e23 is an exact decimal, and one division by an exact power of ten gives the
    // nearest mantissa: 116 -> 1.16.
    if (magnitude < 1e23 && mantissa == std::trunc(mantissa))
        return normalised(mantissa, exponent);
    // Anything else keeps the decimal digits the double stands for, as one multiplication would not:
    // 0.0001 * 1e4 is 1, but 3.3e-9 * 1e9 is 3.3000000000000003.
    const Decimal decimal = decimalOf(mantissa);
    return normalised(mantissaOf(decimal), addExponents(exponent, decimal.exponent));
}

// [SECTION] Arithmetic

inline ReferenceBigAmount ReferenceBigAmount::operator-() const {
    return isZero() ? *this : ReferenceBigAmount(-mantissa_, exponent_);
}

inline ReferenceBigAmount operator+(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
    // Zero's exponent is 0, which says nothing about its size: it must never be "the larger".
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    const ReferenceBigAmount& larger = a.exponent_ >= b.exponent_ ? a : b;
    const ReferenceBigAmount& smaller = a.exponent_ >= b.exponent_ ? b : a;
    const uint64_t gap = static_cast<uint64_t>(larger.exponent_) - static_cast<uint64_t>(smaller.exponent_);
    // Past 17 digits the smaller one is below the larger one's precision.
    if (gap > 17)
        return larger;
    // Aligned on the smaller exponent: scaling the larger mantissa up by an exact power of ten keeps
    // short decimals exact (12 - 1 is 11), where scaling the smaller one down would not (0.1).
    const double sum = scaledDown(larger.mantissa_, -static_cast<int>(gap)) + smaller.mantissa_;
    return ReferenceBigAmount::normalised(sum, smaller.exponent_);
}

inline ReferenceBigAmount operator-(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
    return a + -b;
}

inline ReferenceBigAmount operator*(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
    if (a.isZero() || b.isZero())
        return {};
    return ReferenceBigAmount::normalised(a.mantissa_ * b.mantissa_, addExponents(a.exponent_, b.exponent_));
}

inline ReferenceBigAmount operator/(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
    if (a.isZero() || b.isZero())
        return {};
    return ReferenceBigAmount::normalised(a.mantissa_ / b.mantissa_,
                                          subtractExponents(a.exponent_, b.exponent_));
}

inline int compare(const ReferenceBigAmount& a, const ReferenceBigAmount& b) {
    const int signA = (a.mantissa_ > 0.0) - (a.mantissa_ < 0.0);
    const int signB = (b.mantissa_ > 0.0) - (b.mantissa_ < 0.0);
    if (signA != signB)
        return signA < signB ? -1 : 1;
    if (signA == 0)
        return 0;
    if (a.exponent_ != b.exponent_) {
        const int bySize = a.exponent_ < b.exponent_ ? -1 : 1;
        return signA > 0 ? bySize : -bySize;
    }
    return (a.mantissa_ > b.mantissa_) - (a.mantissa_ < b.mantissa_);
}

// [SECTION] Functions

inline ReferenceBigAmount ReferenceBigAmount::floor() const {
    // From an exponent of 17 on, every digit of the mantissa stands before the point.
    if (isZero() || exponent_ >= 17)
        return *this;
    if (exponent_ < 0)
        return isNegative() ? ReferenceBigAmount(-1) : ReferenceBigAmount();
    Decimal decimal = decimalOf(mantissa_);
    decimal.exponent = exponent_;
    const size_t whole = static_cast<size_t>(exponent_ + 1);
    if (decimal.digits.size() <= whole)
        return *this;
    decimal.digits.resize(whole);
    if (decimal.negative && incrementDigits(decimal.digits))
        ++decimal.exponent;
    return normalised(mantissaOf(decimal), decimal.exponent);
}

inline double ReferenceBigAmount::log10() const {
    if (isZero())
        return -std::numeric_limits<double>::infinity();
    if (isNegative())
        return std::numeric_limits<double>::quiet_NaN();
    return std::log10(mantissa_) + static_cast<double>(exponent_);
}

inline ReferenceBigAmount ReferenceBigAmount::pow10(const ReferenceBigAmount& power) {
    const ReferenceBigAmount whole = power.floor();
    // 10^(10^18) and beyond is past any exponent we keep; its inverse is as good as zero.
    if (whole.exponent_ >= 18)
        return whole.isNegative() ? ReferenceBigAmount() : limited(1.0, INT64_MAX);
    const double fraction = (power - whole).toDouble();
    const double mantissa = fraction == 0.0 ? 1.0 : std::pow(10.0, fraction);
    return normalised(mantissa, static_cast<int64_t>(whole.toDouble()));
}

// [SECTION] Conversions

inline double ReferenceBigAmount::toDouble() const {
    if (isZero() || exponent_ < -324)
        return 0.0;
    if (exponent_ > kLargestExponent)
        return std::copysign(DBL_MAX, mantissa_);
    // Through the decimal digits, so that 1.16 e 2 reads back as 116 and not 115.99999999999999.
    Decimal decimal = decimalOf(mantissa_);
    const int64_t lastDigitExponent = exponent_ - static_cast<int64_t>(decimal.digits.size() - 1);
    std::string text =
        (decimal.negative ? "-" : "") + decimal.digits + "e" + std::to_string(lastDigitExponent);
    // Nothing comes back past the largest double (or when it underflows to zero).
    const std::optional<double> value = parseDouble(text);
    if (value)
        return *value;
    return exponent_ > 0 ? std::copysign(DBL_MAX, mantissa_) : 0.0;
}

inline float ReferenceBigAmount::toFloat() const {
    const double value = toDouble();
    if (std::fabs(value) >= static_cast<double>(FLT_MAX))
        return std::signbit(value) ? -FLT_MAX : FLT_MAX;
    return static_cast<float>(value);
}

inline int32_t ReferenceBigAmount::toInt32() const {
    if (isZero() || exponent_ < 0)
        return 0;
    if (exponent_ >= 10)
        return isNegative() ? INT32_MIN : INT32_MAX;
    const double value = std::trunc(toDouble());
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// [SECTION] Texts

inline std::string ReferenceBigAmount::toFixed(int decimals) const {
    decimals = std::max(decimals, 0);
    Decimal decimal = decimalOf(mantissa_);
    decimal.exponent = exponent_;
    if (isZero() || exponent_ <= kLongestPlainExponent)
        return fixedText(decimal, decimals);
    // Huge: the mantissa with the decimals, then "e<exponent>" (rounding may carry it to 10.00).
    int64_t exponent = exponent_;
    std::string mantissa = fixedText(Decimal{decimal.negative, decimal.digits, 0}, decimals);
    const size_t firstDigit = decimal.negative ? 1 : 0;
    const size_t wholeDigits = std::min(mantissa.find('.'), mantissa.size()) - firstDigit;
    if (wholeDigits > 1) {
        mantissa = fixedText(Decimal{decimal.negative, "1", 0}, decimals);
        exponent = addExponents(exponent, 1);
    }
    return mantissa + "e" + std::to_string(exponent);
}

inline std::string ReferenceBigAmount::toFormat(const std::string& format) const {
    struct Format {
        const char* name;
        int decimals;
    };
    static constexpr Format kFormats[] = {{"F0", 0}, {"F2", 2}, {"F4", 4}, {"F5", 5}};
    for (const Format& known : kFormats) {
        if (format == known.name)
            return toFixed(known.decimals);
    }
    return toFixed(2);
}

inline std::string ReferenceBigAmount::toString() const {
    if (isZero())
        return "0";
    Decimal decimal = decimalOf(mantissa_);
    decimal.exponent = exponent_;
    if (exponent_ < -6 || exponent_ > kLongestPlainExponent) {
        return mantissaText(decimal) + "E" + std::to_string(exponent_);
    }
    const int64_t whole = exponent_ + 1;
    const std::string& digits = decimal.digits;
    std::string text = decimal.negative ? "-" : "";
    if (static_cast<int64_t>(digits.size()) <= whole) {
        text += digits + std::string(static_cast<size_t>(whole) - digits.size(), '0');
    } else if (whole <= 0) {
        text += "0." + std::string(static_cast<size_t>(-whole), '0') + digits;
    } else {
        text +=
            digits.substr(0, static_cast<size_t>(whole)) + "." + digits.substr(static_cast<size_t>(whole));
    }
    return text;
}

inline std::string ReferenceBigAmount::toParts() const {
    if (isZero())
        return "0e0";
    return mantissaText(decimalOf(mantissa_)) + "e" + std::to_string(exponent_);
}

// [SECTION] Parsing

inline bool ReferenceBigAmount::parse(const std::string& text, ReferenceBigAmount& out) {
    Decimal decimal;
    if (!scanDecimal(text, decimal))
        return false;
    if (decimal.exponent > kMaxExponent || decimal.exponent < -kMaxExponent)
        return false;
    // The mantissa may round up to 10 ("9.99999999999999999"); normalising takes care of it.
    out = decimal.digits.empty() ? ReferenceBigAmount() : normalised(mantissaOf(decimal), decimal.exponent);
    return true;
}

}  // namespace reference
