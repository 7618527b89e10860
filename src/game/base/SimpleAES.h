// SimpleAES: the save files' cipher. AES-256-CBC with PKCS #7 padding under a key derived from a
// pass phrase (PBKDF1 with SHA-1, 100 rounds, no salt, stretched to 32 bytes), with a fixed IV,
// the cipher text in Base64. Only the block cipher and the hash come from the platform. The key of
// the last pass phrase is kept: the phrase is a build setting, and its 101 hashes cost more than
// the rest of a periodic save's cipher natively.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/Crypto.h"

class SimpleAES {
public:
    static constexpr int keysize = 256;  // bits
    static constexpr int derivationRounds = 100;

    // `initVector`: an 18-character text; its first 16 bytes are the IV.
    SimpleAES(const Crypto& crypto, std::string initVector)
        : crypto_(crypto), initVector_(std::move(initVector)) {}

    std::string EncryptString(std::string_view plainText, std::string_view passPhrase) const;
    // Nothing when the text is not Base64, not whole blocks, or its padding is wrong (as a wrong
    // pass phrase gives, almost always).
    std::optional<std::string> DecryptString(std::string_view cipherText, std::string_view passPhrase) const;
    // The second half of DecryptString, for callers that tell a bad Base64 text from a bad cipher.
    std::optional<std::string> decryptBytes(const Crypto::Bytes& cipher, std::string_view passPhrase) const;

    // Derived afresh on every call.
    static Crypto::Aes256Key deriveKey(const Crypto& crypto, std::string_view passPhrase);
    // The key of `passPhrase`, derived once while the phrase stays the same.
    const Crypto::Aes256Key& keyFor(std::string_view passPhrase) const;
    // Keys derived by this cipher so far.
    int derivations() const { return derivations_; }
    static Crypto::Bytes pad(std::string_view plain);
    // The plain bytes without their padding; nothing when the padding is not valid PKCS #7.
    static std::optional<std::string> unpad(const Crypto::Bytes& padded);

private:
    Crypto::Iv iv() const;

    const Crypto& crypto_;
    std::string initVector_;
    mutable std::optional<std::string> keyPhrase_;
    mutable Crypto::Aes256Key key_{};
    mutable int derivations_ = 0;
};
