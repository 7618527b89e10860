// Aes256Encryptor: AES-256 encryption (FIPS-197) in CBC mode over whole blocks, with its key
// schedule expanded once. The browser's periodic save encrypts tens of kilobytes twice a second,
// synchronously; compiled into the module this costs less than the cipher in JavaScript. Only
// encryption: a load decrypts once in a while and goes on through the platform's library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class Aes256Encryptor {
public:
    static constexpr size_t blockSize = 16;
    using Key = std::array<uint8_t, 32>;
    using Block = std::array<uint8_t, blockSize>;

    explicit Aes256Encryptor(const Key& key);
    const Key& key() const { return key_; }

    Block encryptBlock(const Block& plain) const;
    // CBC from `iv`; `plain` and `out` are as long as each other and whole blocks (false otherwise).
    bool cbcEncrypt(const Block& iv, std::span<const uint8_t> plain, std::span<uint8_t> out) const;

private:
    static constexpr int rounds = 14;
    Key key_;
    std::array<uint32_t, 4 * (rounds + 1)> roundKeys_{};
};
