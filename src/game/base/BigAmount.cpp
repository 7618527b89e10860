// BigAmount: arithmetic on normalised mantissa/exponent pairs, and the decimal texts of them. The
// texts and the conversions work on the mantissa's shortest decimal digits, so what a player sees
// is what was stored; the digits are found and read back on integers, never through text.
#include "game/base/BigAmount.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "game/base/DecimalDigits.h"
#include "game/base/PowersOfTen.h"
#include "game/base/ShortestText.h"

namespace {

// [SECTION] Exponents and powers of ten

constexpr int largestPower = highestPowerOfTen;  // 308

// value / 10^power with one rounding; |power| <= 308. 10^0 .. 10^22 are exact, which is what
// keeps the normalisation of ordinary values exact.
double scaledDown(double value, int power) {
    return power >= 0 ? value / powerOfTen(power) : value * powerOfTen(-power);
}

// For finding the power of ten of a magnitude by comparison: 10^k as the nearest double for k in
// -330 .. 309 (10^309 is infinity), and the edges of a narrow band around each. Inside a band the
// table's rounding and log10's may tell different floors, and log10 has always decided there.
struct PowerEdges {
    static constexpr int lowest = lowestPowerOfTen;
    static constexpr int highest = 309;
    static constexpr double band = 1e-11;  // far above log10's error, even at an exponent of 308
    std::array<double, highest - lowest + 1> at{}, bandAbove{}, bandBelow{};

    PowerEdges() {
        for (int k = lowest; k <= highest; ++k) {
            const size_t i = static_cast<size_t>(k - lowest);
            at[i] = k > largestPower ? std::numeric_limits<double>::infinity() : powerOfTen(k);
            bandAbove[i] = at[i] * (1 + band);
            bandBelow[i] = at[i] * (1 - band);
        }
    }
    size_t index(int k) const { return static_cast<size_t>(k - lowest); }
};

const PowerEdges& powerEdges() {
    static const PowerEdges edges;
    return edges;
}

// floor(log10(magnitude)) for a positive normal double, as log10 gives it, found from the binary
// exponent and one comparison with the table.
int decimalPower(double magnitude) {
    const PowerEdges& edges = powerEdges();
    const int binary = static_cast<int>(__builtin_bit_cast(uint64_t, magnitude) >> 52) - 1023;
    // floor(binary x log10(2)); the power is that or one more.
    const int estimate = (binary * 315653) >> 20;
    const int power = estimate + (magnitude >= edges.at[edges.index(estimate + 1)] ? 1 : 0);
    if (magnitude >= edges.bandAbove[edges.index(power)] &&
        magnitude <= edges.bandBelow[edges.index(power + 1)])
        return power;
    // An exact power of ten normalises alike whichever neighbouring power one starts from.
    if (power >= 0 && power <= 22 && magnitude == edges.at[edges.index(power)])
        return power;
    return static_cast<int>(std::floor(std::log10(magnitude)));
}

// The largest double, 1.7976931348623157e308, as normalised parts.
constexpr double largestMantissa = 1.7976931348623157;
constexpr int64_t largestExponent = 308;

// [SECTION] Decimal digits

// A value as decimal digits: d0.d1d2... x 10^exponent, no leading or trailing zeros; zero has none.
struct Decimal {
    bool negative = false;
    std::string digits;
    int64_t exponent = 0;
};

// An exponent past this is no amount at all; refusing it also keeps the sums below from overflow.
constexpr int64_t largestWrittenExponent = BigAmount::maxExponent;

// The exponent of a decimal text from `from` (after the "e"), which must run to the end of it.
bool scanExponent(const std::string& text, size_t from, int64_t& written) {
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
        if (value > (largestWrittenExponent - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    written = negative ? -value : value;
    return true;
}

// Splits a decimal text ("-12.5e+3", "0.0001", "500") into its digits and exponent; false on
// anything else, "nan" and "inf" included.
bool scanDecimal(const std::string& text, Decimal& out) {
    // A midpoint between two doubles of [1, 10) has at most 54 digits, so 64 digits and one sticky
    // digit for anything nonzero after them round exactly as the whole text would.
    constexpr size_t keptDigits = 64;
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
        } else if (decimal.digits.size() < keptDigits) {
            decimal.digits += c;
        } else if (c != '0') {
            sticky = true;
        }
        if (wholeDigits > largestWrittenExponent || leadingZeros > largestWrittenExponent)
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

// The shortest decimal digits of a finite nonzero double, read as d0.d1d2.... A subnormal double
// holds few bits, and its shortest digits ("5e-324") would be far from its value, so it is lifted
// first (the product by 1e18 is as close to it as any normal double).
LeadingDigits leadingDigitsOf(double value) {
    if (std::fabs(value) < DBL_MIN) {
        LeadingDigits lifted = leadingDigits(value * 1e18);
        lifted.exponent -= 18;
        return lifted;
    }
    return leadingDigits(value);
}

// The nearest double to the digits read as d0.d1d2..., with the sign: in [1, 10].
double leadingMantissa(DecimalDigits digits) {
    digits.exponent = 1 - digitCount(digits.significand);
    return nearestDouble(digits);
}

// A normalised mantissa's digits as text, with the exponent of the first digit: d0.d1d2... x
// 10^exponent; none for zero.
Decimal decimalOf(double mantissa) {
    if (mantissa == 0.0)
        return {};
    const DecimalDigits digits = shortestMantissaDigits(mantissa);
    Decimal decimal;
    decimal.negative = digits.negative;
    // to_chars: the web build's to_string goes through printf, a tenth of a frame's number texts.
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, digits.significand);
    decimal.digits.assign(buffer, written.ptr);
    decimal.exponent = digits.exponent + static_cast<int64_t>(decimal.digits.size()) - 1;
    return decimal;
}

// "d0.d1d2..." of the digits, with the sign.
std::string mantissaText(const Decimal& decimal) {
    std::string text = decimal.negative ? "-" : "";
    text += decimal.digits[0];
    if (decimal.digits.size() > 1)
        text += "." + decimal.digits.substr(1);
    return text;
}

// The nearest double to d0.d1d2..., with the sign: in [1, 10], 10 itself when the digits round up.
double mantissaOf(const Decimal& decimal) {
    const double magnitude = parseDouble(mantissaText(Decimal{false, decimal.digits, 0})).value_or(0.0);
    return decimal.negative ? -magnitude : magnitude;
}

// Adds one to a digit string; true when it carried into a new leading digit ("999" -> "1000").
bool incrementDigits(std::string& digits) {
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
std::string fixedText(const Decimal& decimal, int decimals) {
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

constexpr int64_t longestPlainExponent = 1000;

}  // namespace

// [SECTION] Making and normalising

BigAmount BigAmount::normalisedFully(double mantissa, int64_t exponent) {
    if (std::isnan(mantissa) || mantissa == 0.0)
        return {};
    if (std::isinf(mantissa))
        return {std::copysign(largestMantissa, mantissa), largestExponent};
    double magnitude = std::fabs(mantissa);
    if (magnitude >= 1.0 && magnitude < 10.0)
        return limited(mantissa, exponent);
    if (magnitude < 1e-300) {
        // Lift subnormals so the power table reaches them (one more rounding, below 1e-16).
        mantissa *= 1e18;
        magnitude = std::fabs(mantissa);
        exponent = subtractExponents(exponent, 18);
    }
    int power = decimalPower(magnitude);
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

BigAmount::BigAmount(float value) : BigAmount(static_cast<double>(value)) {}

BigAmount::BigAmount(double value) : BigAmount(fromParts(value, 0)) {}

BigAmount BigAmount::fromParts(double mantissa, int64_t exponent) {
    // The common kinds first, each by comparisons that NaN fails.
    const double magnitude = std::fabs(mantissa);
    if (magnitude >= 1.0 && magnitude < 10.0)
        return limited(mantissa, exponent);
    // An integer below 1e23 is an exact decimal, and one division by an exact power of ten gives the
    // nearest mantissa: 116 -> 1.16. Zero is one too, and normalises to zero.
    if (magnitude < 1e23 && mantissa == std::trunc(mantissa))
        return normalised(mantissa, exponent);
    if (std::isnan(mantissa))
        return {};
    if (std::isinf(mantissa))
        return {std::copysign(largestMantissa, mantissa), largestExponent};
    // Anything else keeps the decimal digits the double stands for, as one multiplication would not:
    // 0.0001 * 1e4 is 1, but 3.3e-9 * 1e9 is 3.3000000000000003.
    const LeadingDigits leading = leadingDigitsOf(mantissa);
    return normalised(leading.mantissa, addExponents(exponent, leading.exponent));
}

// [SECTION] Functions

BigAmount BigAmount::floor() const {
    // From an exponent of 17 on, every digit of the mantissa stands before the point.
    if (isZero() || exponent_ >= 17)
        return *this;
    if (exponent_ < 0)
        return isNegative() ? BigAmount(-1) : BigAmount();
    DecimalDigits digits = shortestMantissaDigits(mantissa_);
    const int count = digitCount(digits.significand);
    const int whole = static_cast<int>(exponent_) + 1;
    if (count <= whole)
        return *this;
    for (int i = whole; i < count; ++i)
        digits.significand /= 10;
    int64_t exponent = exponent_;
    // A negative value floors away from zero; 9.99 -> -10 carries into a new leading digit.
    if (digits.negative && digitCount(++digits.significand) > whole)
        ++exponent;
    return normalised(leadingMantissa(digits), exponent);
}

double BigAmount::log10() const {
    if (isZero())
        return -std::numeric_limits<double>::infinity();
    if (isNegative())
        return std::numeric_limits<double>::quiet_NaN();
    return std::log10(mantissa_) + static_cast<double>(exponent_);
}

BigAmount BigAmount::pow10(const BigAmount& power) {
    const BigAmount whole = power.floor();
    // 10^(10^18) and beyond is past maxExponent; its inverse is as good as zero.
    if (whole.exponent_ >= 18)
        return whole.isNegative() ? BigAmount() : largest();
    const double fraction = (power - whole).toDouble();
    const double mantissa = fraction == 0.0 ? 1.0 : std::pow(10.0, fraction);
    return normalised(mantissa, static_cast<int64_t>(whole.toDouble()));
}

// [SECTION] Conversions

float BigAmount::toFloat() const {
    const double value = toDouble();
    if (std::fabs(value) >= static_cast<double>(FLT_MAX))
        return std::signbit(value) ? -FLT_MAX : FLT_MAX;
    return static_cast<float>(value);
}

int32_t BigAmount::toInt32() const {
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

std::string BigAmount::toFixed(int decimals) const {
    decimals = std::max(decimals, 0);
    Decimal decimal = decimalOf(mantissa_);
    decimal.exponent = exponent_;
    if (isZero() || exponent_ <= longestPlainExponent)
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

std::string BigAmount::toFormat(const std::string& format) const {
    struct Format {
        const char* name;
        int decimals;
    };
    static constexpr Format formats[] = {{"F0", 0}, {"F2", 2}, {"F4", 4}, {"F5", 5}};
    for (const Format& known : formats) {
        if (format == known.name)
            return toFixed(known.decimals);
    }
    return toFixed(2);
}

std::string BigAmount::toString() const {
    if (isZero())
        return "0";
    Decimal decimal = decimalOf(mantissa_);
    decimal.exponent = exponent_;
    if (exponent_ < -6 || exponent_ > longestPlainExponent) {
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

std::string BigAmount::toParts() const {
    if (isZero())
        return "0e0";
    return mantissaText(decimalOf(mantissa_)) + "e" + std::to_string(exponent_);
}

// [SECTION] Parsing

bool BigAmount::parse(const std::string& text, BigAmount& out) {
    Decimal decimal;
    if (!scanDecimal(text, decimal))
        return false;
    // Refused rather than stopped at the limit: a text beyond it is no amount the game holds.
    if (decimal.exponent > maxExponent || decimal.exponent < -maxExponent)
        return false;
    // The mantissa may round up to 10 ("9.99999999999999999"); normalising takes care of it.
    out = decimal.digits.empty() ? BigAmount() : normalised(mantissaOf(decimal), decimal.exponent);
    return true;
}
