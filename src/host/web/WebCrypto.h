// SHA-1 and AES-256-CBC decryption by the page's audited JavaScript libraries (@noble/hashes and
// @noble/ciphers), called synchronously so a save is written within one frame. Encryption, twice a
// second for the periodic save, runs in the module itself, with the last key's schedule kept.
#pragma once

#include <optional>

#include "host/Aes256Encryptor.h"
#include "host/Crypto.h"

class WebCrypto : public Crypto {
public:
    Sha1Digest sha1(std::span<const uint8_t> data) const override;
    Sha1Digest sha1Iterated(std::span<const uint8_t> data, int times) const override;
    std::optional<Bytes> aes256CbcEncrypt(const Aes256Key& key, const Iv& iv,
                                          std::span<const uint8_t> plain) const override;
    std::optional<Bytes> aes256CbcDecrypt(const Aes256Key& key, const Iv& iv,
                                          std::span<const uint8_t> cipher) const override;

private:
    mutable std::optional<Aes256Encryptor> encryptor_;
};
