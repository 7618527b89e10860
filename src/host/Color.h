// An RGBA colour with 8 bits per channel, and the parser for HTML colour texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    static constexpr Color white() { return {255, 255, 255, 255}; }
    static constexpr Color rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {r, g, b, a}; }

    // Accepts "#RGB", "#RRGGBB" and "#RRGGBBAA" (hexadecimal, any letter case); nothing else.
    static std::optional<Color> parseHtml(std::string_view text);
    // "#RRGGBBAA" in capitals.
    std::string toHex() const;

    friend bool operator==(const Color&, const Color&) = default;
};
