#include "server/SyncCode.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>

namespace {

// Base32 without I, L, O and U: none of them can be taken for another symbol or spell a word.
constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
static_assert(alphabet.size() == 32);

constexpr std::size_t dataSymbols = 26;  // 130 bits hold the 128
constexpr std::size_t checkSymbols = 2;
constexpr std::size_t groupSize = 4;

int valueOf(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (c == 'I' || c == 'L') {
        c = '1';
    } else if (c == 'O') {
        c = '0';
    }
    const auto at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// A weighted sum modulo the prime 1021 (ten bits, two symbols): a changed symbol or two swapped
// neighbours always change it, so a typo is told apart from a code that does not exist.
unsigned checkOf(const std::array<int, dataSymbols>& symbols) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        sum = (sum + static_cast<unsigned>(symbols[i]) * static_cast<unsigned>(i + 1)) % 1021;
    }
    return sum;
}

std::array<int, dataSymbols> symbolsOf(const SyncCode::Bits& bits) {
    // Big-endian bits, two zero bits in front of the first symbol.
    std::array<int, dataSymbols> symbols{};
    unsigned buffer = 0;
    int held = 2;
    std::size_t next = 0, out = 0;
    while (out < dataSymbols) {
        if (held < 5) {
            buffer = (buffer << 8) | bits[next++];
            held += 8;
        }
        held -= 5;
        symbols[out++] = static_cast<int>((buffer >> held) & 31u);
    }
    return symbols;
}

}  // namespace

std::optional<SyncCode> SyncCode::generate() {
    Bits bits{};
    std::size_t got = 0;
    while (got < bits.size()) {
        const ssize_t n = ::getrandom(bits.data() + got, bits.size() - got, 0);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        got += static_cast<std::size_t>(n);
    }
    return SyncCode(bits);
}

std::optional<SyncCode> SyncCode::parse(std::string_view text) {
    std::array<int, dataSymbols + checkSymbols> symbols{};
    std::size_t count = 0;
    for (const char c : text) {
        if (c == '-' || c == ' ' || c == '\t') {
            continue;
        }
        const int value = valueOf(c);
        if (value < 0 || count == symbols.size()) {
            return std::nullopt;
        }
        symbols[count++] = value;
    }
    // The first symbol carries only three of the bits.
    if (count != symbols.size() || symbols[0] > 7) {
        return std::nullopt;
    }
    std::array<int, dataSymbols> data{};
    std::copy_n(symbols.begin(), dataSymbols, data.begin());
    const unsigned check = static_cast<unsigned>(symbols[dataSymbols] * 32 + symbols[dataSymbols + 1]);
    if (check != checkOf(data)) {
        return std::nullopt;
    }
    Bits bits{};
    unsigned buffer = 0;
    int held = 0;
    std::size_t out = 0;
    for (std::size_t i = 0; i < dataSymbols; ++i) {
        buffer = (buffer << 5) | static_cast<unsigned>(data[i]);
        held += 5;
        if (i == 0) {
            held -= 2;  // the two zero bits in front
        }
        if (held >= 8) {
            held -= 8;
            bits[out++] = static_cast<std::uint8_t>((buffer >> held) & 0xffu);
        }
    }
    return SyncCode(bits);
}

std::string SyncCode::text() const {
    const auto data = symbolsOf(bits_);
    const unsigned check = checkOf(data);
    std::string symbols;
    for (const int s : data) {
        symbols += alphabet[static_cast<std::size_t>(s)];
    }
    symbols += alphabet[check / 32];
    symbols += alphabet[check % 32];
    std::string out;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0 && i % groupSize == 0) {
            out += '-';
        }
        out += symbols[i];
    }
    return out;
}

std::string SyncCode::hash() const {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bits_.data(), bits_.size(), digest);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof digest);
    for (const unsigned char byte : digest) {
        out += hex[byte >> 4];
        out += hex[byte & 15];
    }
    return out;
}
