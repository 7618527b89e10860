#include "game/base/ShortestText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The WebAssembly build's library has no floating-point to_chars: find the fewest significant
// digits that read back as the same value, then write them as to_chars would (fixed or
// scientific, whichever is shorter, fixed on a tie).
template <class T>
T readBack(const char* text) {
    if constexpr (sizeof(T) == sizeof(float)) {
        return std::strtof(text, nullptr);
    } else {
        return std::strtod(text, nullptr);
    }
}

template <class T>
std::string printfShortest(T value) {
    if (std::isnan(value))
        return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    const int maxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char text[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        if (readBack<T>(text) == value)
            break;
    }
    // text is "-d.ddde-xx": split it into sign, digits and exponent.
    const std::string sci = text;
    const size_t e = sci.find('e');
    const bool negative = sci[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i) {
        if (sci[i] != '.')
            digits += sci[i];
    }
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int count = static_cast<int>(digits.size());

    std::string scientific = negative ? "-" : "";
    scientific += digits[0];
    if (count > 1)
        scientific += "." + digits.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exponentText;

    std::string fixed = negative ? "-" : "";
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number: all of its integer digits, as to_chars writes them.
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        fixed = text;
    } else {
        fixed += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                 digits.substr(static_cast<size_t>(exponent + 1));
    }
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

template <class T>
std::string plainShortest(T value) {
#if defined(__cpp_lib_to_chars)
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
#else
    return printfShortest(value);
#endif
}

template <class T>
std::string shortest(T value) {
    std::string out = plainShortest(value);
    // to_chars writes "1e+300"; we write "1e300".
    if (auto plus = out.find("e+"); plus != std::string::npos)
        out.erase(plus + 1, 1);
    return out;
}

}  // namespace

std::string shortestText(double value) {
    return shortest(value);
}
std::string shortestText(float value) {
    return shortest(value);
}
std::string printfShortestText(double value) {
    return printfShortest(value);
}
std::string printfShortestText(float value) {
    return printfShortest(value);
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
