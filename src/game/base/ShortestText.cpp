#include "game/base/ShortestText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "game/base/DecimalDigits.h"

namespace {

__extension__ typedef unsigned __int128 Wide;

// The decimal digits of a whole number below 2^128.
std::string wholeDigits(Wide n) {
    char digits[40];
    size_t at = sizeof digits;
    do {
        digits[--at] = static_cast<char>('0' + static_cast<int>(n % 10));
        n /= 10;
    } while (n != 0);
    return std::string(digits + at, digits + sizeof digits);
}

// As to_chars lays the shortest digits out: fixed or scientific, whichever is shorter, fixed on a
// tie; a whole number in fixed form writes its exact integer digits. The exponent is written
// without "+" ("1e300", "1e-07").
template <class T>
std::string shortest(T value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    const DecimalDigits decimal = shortestDigits(value);
    const std::string digits = std::to_string(decimal.significand);
    const int count = static_cast<int>(digits.size());
    const int exponent = decimal.exponent + count - 1;  // of the first digit
    const std::string sign = decimal.negative ? "-" : "";

    // Scientific as to_chars writes it: "d.ddde+XX", at least two exponent digits.
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + exponentDigits;
    int fixedLength = 0;
    if (exponent < 0)
        fixedLength = 2 + (-exponent - 1) + count;  // "0.000ddd"
    else if (exponent + 1 >= count)
        fixedLength = exponent + 1;  // a whole number
    else
        fixedLength = count + 1;

    if (fixedLength <= scientificLength) {
        if (exponent < 0)
            return sign + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        if (exponent + 1 >= count)  // below 10^25 here, so it fits in 128 bits
            return sign + wholeDigits(static_cast<Wide>(std::fabs(static_cast<double>(value))));
        return sign + digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<size_t>(exponent + 1));
    }
    std::string text = sign + digits[0];
    if (count > 1)
        text += "." + digits.substr(1);
    text += "e";
    if (exponent < 0)
        text += "-";
    const std::string power = std::to_string(std::abs(exponent));
    if (power.size() < 2)
        text += "0";
    return text + power;
}

}  // namespace

std::string shortestText(double value) {
    return shortest(value);
}
std::string shortestText(float value) {
    return shortest(value);
}

std::optional<double> parseDouble(const std::string& text) {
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

std::optional<long long> parseInteger(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}
