// The cipher and hash primitives the save files need: SHA-1 and raw AES-256-CBC over whole
// 16-byte blocks. Padding, key derivation and Base64 are the game's own, so every platform writes
// byte-identical saves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class Crypto {
public:
    static constexpr size_t blockSize = 16;
    using Bytes = std::vector<uint8_t>;
    using Sha1Digest = std::array<uint8_t, 20>;
    using Aes256Key = std::array<uint8_t, 32>;
    using Iv = std::array<uint8_t, blockSize>;

    virtual ~Crypto() = default;
    virtual Sha1Digest sha1(std::span<const uint8_t> data) const = 0;
    // SHA-1 applied `times` times (at least once): the hash of the data, the hash of that, ...
    // A platform whose hash sits behind a costly call makes all the rounds in one.
    virtual Sha1Digest sha1Iterated(std::span<const uint8_t> data, int times) const {
        Sha1Digest digest = sha1(data);
        for (int round = 1; round < times; ++round)
            digest = sha1(digest);
        return digest;
    }
    // CBC over whole blocks, no padding; nothing when the input is not a whole number of blocks
    // or the library fails.
    virtual std::optional<Bytes> aes256CbcEncrypt(const Aes256Key& key, const Iv& iv,
                                                  std::span<const uint8_t> plain) const = 0;
    virtual std::optional<Bytes> aes256CbcDecrypt(const Aes256Key& key, const Iv& iv,
                                                  std::span<const uint8_t> cipher) const = 0;
};
