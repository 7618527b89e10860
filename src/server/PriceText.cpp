#include "server/PriceText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Longer texts are not a price; the cap also keeps the value finite for any reader.
constexpr std::size_t maxLength = 40;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

namespace PriceText {

bool isPositiveDecimal(std::string_view text) {
    if (text.empty() || text.size() > maxLength) {
        return false;
    }
    const auto point = text.find('.');
    const auto whole = text.substr(0, point);
    const auto fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (whole.empty() || (point != std::string_view::npos && fraction.empty())) {
        return false;
    }
    if (!std::all_of(whole.begin(), whole.end(), isDigit) ||
        !std::all_of(fraction.begin(), fraction.end(), isDigit)) {
        return false;
    }
    const auto nonZero = [](char c) { return c != '0'; };
    return std::any_of(whole.begin(), whole.end(), nonZero) ||
           std::any_of(fraction.begin(), fraction.end(), nonZero);
}

std::optional<std::string> fromNumber(double value) {
    if (!std::isfinite(value) || value <= 0) {
        return std::nullopt;
    }
    // Shortest fixed-point text that reads back as the same double: 67000 stays "67000", not "6.7e+04".
    std::array<char, 400> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (ec != std::errc{}) {
        return std::nullopt;
    }
    std::string text(buffer.data(), end);
    if (!isPositiveDecimal(text)) {
        return std::nullopt;
    }
    return text;
}

}  // namespace PriceText
