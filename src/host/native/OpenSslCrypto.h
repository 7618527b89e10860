// The cipher and hash primitives from OpenSSL's libcrypto (EVP).
#pragma once

#include "host/Crypto.h"

// Stateless: results depend on the arguments alone. Callers of the two cipher methods pad the data
// to whole blocks themselves and must handle an empty optional.
class OpenSslCrypto : public Crypto {
public:
    Sha1Digest sha1(std::span<const uint8_t> data) const override;
    std::optional<Bytes> aes256CbcEncrypt(const Aes256Key& key, const Iv& iv,
                                          std::span<const uint8_t> plain) const override;
    std::optional<Bytes> aes256CbcDecrypt(const Aes256Key& key, const Iv& iv,
                                          std::span<const uint8_t> cipher) const override;
};
