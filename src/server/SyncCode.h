// A sync code: 128 bits from the system's secure random source, written for people as base32
// without I, L, O and U, two check symbols after them, in groups of four
// ("7KQ2-M9XD-..."). The server keeps only the SHA-256 of a code's bits, and logs only the
// start of that hash.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SyncCode {
public:
    static constexpr std::size_t bytes = 16;
    using Bits = std::array<std::uint8_t, bytes>;

    // A new code from getrandom(); nothing when the system has no randomness to give.
    static std::optional<SyncCode> generate();
    // A code as a person may type it: any case, blanks and dashes anywhere, I and L read as 1,
    // O as 0. Nothing when it is not a code (a wrong length, a foreign symbol, a check that fails).
    static std::optional<SyncCode> parse(std::string_view text);
    static SyncCode fromBits(const Bits& bits) { return SyncCode(bits); }

    // "7KQ2-M9XD-...": 26 symbols of the bits and 2 of the check, 7 groups of 4.
    std::string text() const;
    // Lowercase hex of SHA-256 over the bits: what the store keys on.
    std::string hash() const;
    // The first 8 hex digits of the hash: enough to follow one code through the log.
    std::string logName() const { return hash().substr(0, 8); }

private:
    explicit SyncCode(const Bits& bits) : bits_(bits) {}

    Bits bits_;
};
