// The shortest decimal text that reads back as the same number ("0.1", "116", "1e+300" is
// written "1e300"), in to_chars's layout, from fmt's shortest digits in every build (the
// WebAssembly build's library has no floating-point to_chars).
#pragma once

#include <optional>
#include <string>

std::string shortestText(double value);
std::string shortestText(float value);
// Parses a whole text as a double (decimal or scientific, no blanks); nothing on any other text.
std::optional<double> parseDouble(const std::string& text);
// Parses a whole text as a decimal integer in strtoll's form (leading blanks and a sign are
// allowed); nothing on any other text or outside the range of a long long.
std::optional<long long> parseInteger(const std::string& text);
