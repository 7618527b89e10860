// The price text the game reads from "priceUsd": a plain positive decimal such as "67012.5".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace PriceText {

// Digits with at most one inner point, not all zeros, short enough to be finite. No sign, exponent,
// blanks, "nan" or "inf": the game's parser must not have to guess.
bool isPositiveDecimal(std::string_view text);

// A JSON number written as such a decimal, or nothing when it is not positive and finite.
std::optional<std::string> fromNumber(double value);

}  // namespace PriceText
