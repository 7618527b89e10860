#include "game/base/ShortestText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

template <class T>
std::string shortest(T value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    // to_chars writes "1e+300"; we write "1e300".
    if (auto plus = out.find("e+"); plus != std::string::npos) out.erase(plus + 1, 1);
    return out;
}

}  // namespace

std::string shortestText(double value) { return shortest(value); }
std::string shortestText(float value) { return shortest(value); }

std::optional<double> parseDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char c = text[0];
    if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}
