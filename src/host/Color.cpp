/*
 * Converts between HTML hexadecimal colour texts and 8-bit RGBA values.
 */
#include "host/Color.h"

#include <cstdio>

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Color> Color::parseHtml(std::string_view text) {
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    std::string_view digits = text.substr(1);
    int values[8];
    for (size_t i = 0; i < digits.size(); ++i) {
        // The length test comes first, so a ninth digit is refused before it could be written past
        // the array.
        if (i >= 8 || (values[i] = hexDigit(digits[i])) < 0)
            return std::nullopt;
    }
    auto pair = [&](size_t i) { return static_cast<uint8_t>(values[i] * 16 + values[i + 1]); };
    // Times 17 doubles the digit, as the short form requires: A is 10, giving 170, which is AA.
    auto single = [&](size_t i) { return static_cast<uint8_t>(values[i] * 17); };
    switch (digits.size()) {
        case 3:
            return Color{single(0), single(1), single(2), 255};
        case 6:
            return Color{pair(0), pair(2), pair(4), 255};
        case 8:
            return Color{pair(0), pair(2), pair(4), pair(6)};
        default:
            return std::nullopt;
    }
}

std::string Color::toHex() const {
    // Room for the hash sign, eight digits and the terminating zero.
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", r, g, b, a);
    return text;
}
