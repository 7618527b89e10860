/*
 * Turns bytes into Base64 text and back through lookup tables: encoding takes twelve bits at a
 * time, decoding one character. Both work on groups of three bytes and four characters, held as 24
 * bits with the first byte highest. Encoding has no failure result; decoding strips blanks, checks
 * the length and then gives up at the first character or padding bit that does not fit. Empty
 * input gives empty output both ways.
 */
#include "game/base/Base64.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t notInAlphabet = -1;

// The inverse of alphabet, computed at compile time: 'A' gives 0, 'a' 26 and '/' 63. With 256
// entries any character can index it, provided it is cast to uint8_t first, as a plain char may be
// negative.
constexpr std::array<int8_t, 256> decodeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = notInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto sextets = decodeTable();

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
    // Two characters per lookup, twelve bits at a time, and the four of a group stored at once: a
    // save encodes some 60 KB twice a second.
    static const std::array<uint16_t, 4096> pairs = [] {
        std::array<uint16_t, 4096> table{};
        for (size_t v = 0; v < table.size(); ++v) {
            // Copied as bytes, the pair keeps its order in memory on any byte order: entry 1 is
            // "AB".
            const char two[2] = {alphabet[v >> 6], alphabet[v & 63]};
            std::memcpy(&table[v], two, 2);
        }
        return table;
    }();
    // The length rounds up to whole groups: 1 byte gives 4 characters, 4 bytes give 8. Filling
    // with '=' puts the padding in place beforehand, so the tail below writes only its data
    // characters.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* put = out.data();
    const uint8_t* in = bytes.data();
    const size_t whole = bytes.size() / 3 * 3;
    for (size_t i = 0; i < whole; i += 3, put += 4) {
        const uint32_t group = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
        // "Man" is 0x4D616E: the upper twelve bits, 1238, give "TW" and the lower twelve, 366,
        // give "Fu".
        const uint16_t four[2] = {pairs[group >> 12], pairs[group & 4095]};
        std::memcpy(put, four, 4);
    }
    const size_t rest = bytes.size() - whole;
    if (rest > 0) {
        // A missing second byte is not read and counts as zero: "M" becomes "TQ==".
        const uint32_t group = uint32_t{in[whole]} << 16 | (rest == 2 ? uint32_t{in[whole + 1]} << 8 : 0);
        *put++ = alphabet[group >> 18 & 63];
        *put++ = alphabet[group >> 12 & 63];
        if (rest == 2)
            *put = alphabet[group >> 6 & 63];
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    // A save's text has no blanks but its line end: trim, and copy only when blanks remain.
    size_t first = 0, end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    std::string_view chars = text.substr(first, end - first);
    // Declared outside the if because chars may view it until the end of the function.
    std::string compact;
    if (std::any_of(chars.begin(), chars.end(), isBlank)) {
        compact.resize(chars.size());
        const auto last = std::remove_copy_if(chars.begin(), chars.end(), compact.begin(), isBlank);
        compact.resize(static_cast<size_t>(last - compact.begin()));
        chars = compact;
    }
    if (chars.size() % 4 != 0)
        return std::nullopt;
    size_t padding = 0;
    // Two at most: a third '=' is treated as an ordinary character and fails the lookup.
    while (padding < 2 && padding < chars.size() && chars[chars.size() - 1 - padding] == '=')
        ++padding;

    const size_t groups = chars.size() / 4;
    std::vector<uint8_t> out(groups * 3);
    for (size_t g = 0; g < groups; ++g) {
        const bool last = g + 1 == groups;
        uint32_t group = 0;
        for (size_t i = 0; i < 4; ++i) {
            const char c = chars[g * 4 + i];
            // '=' counts as zero only in the places found to be padding; elsewhere its entry is
            // notInAlphabet.
            const int8_t value = last && i >= 4 - padding ? 0 : sextets[static_cast<uint8_t>(c)];
            if (value == notInAlphabet)
                return std::nullopt;
            group = group << 6 | static_cast<uint32_t>(value);
        }
        out[g * 3] = static_cast<uint8_t>(group >> 16);
        out[g * 3 + 1] = static_cast<uint8_t>(group >> 8);
        out[g * 3 + 2] = static_cast<uint8_t>(group);
    }
    // The bits under the padding must be zero, so one text stands for one byte string.
    if (padding > 0 && out[out.size() - padding] != 0)
        return std::nullopt;
    out.resize(out.size() - padding);
    return out;
}
