// Base64 with the standard alphabet and "=" padding, no line breaks (RFC 4648), as the save
// files' two text layers use it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

std::string base64Encode(std::span<const uint8_t> bytes);
// Blanks and line ends anywhere are skipped. Nothing for any other character outside the
// alphabet, a length that is not a whole number of groups, misplaced padding, or padding bits
// that are not zero (so a flipped bit never decodes to the same bytes).
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);
