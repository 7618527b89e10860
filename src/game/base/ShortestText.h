// The shortest decimal text that reads back as the same number ("0.1", "116", "1e+300" is
// written "1e300"). Kept in one place: the WebAssembly build's library may need another way.
#pragma once

#include <optional>
#include <string>

std::string shortestText(double value);
std::string shortestText(float value);
// The same texts made with printf alone, before the "e+" is shortened; what shortestText uses
// where the library has no floating-point to_chars (the WebAssembly build).
std::string printfShortestText(double value);
std::string printfShortestText(float value);
// Parses a whole text as a double (decimal or scientific, no blanks); nothing on any other text.
std::optional<double> parseDouble(const std::string& text);
// Parses a whole text as a decimal integer in strtoll's form (leading blanks and a sign are
// allowed); nothing on any other text or outside the range of a long long.
std::optional<long long> parseInteger(const std::string& text);
