#include "host/web/WebCrypto.h"

#include <emscripten.h>

// The inputs are views of the module's heap and the results are written into it: a save passes
// tens of kilobytes through here, which copies both ways would double.
// clang-format off
EM_JS(void, tycoonSha1, (const uint8_t* data, int length, int times, uint8_t* digest), {
    HEAPU8.set(tycoonHost.sha1(HEAPU8.subarray(data, data + length), times), digest);
});
// 1 when `out` (as long as the input) holds the result.
EM_JS(int, tycoonAesCbc, (int encrypt, const uint8_t* key, const uint8_t* iv, const uint8_t* data, int length, uint8_t* out), {
    return tycoonHost.aesCbc(encrypt !== 0, HEAPU8.subarray(key, key + 32), HEAPU8.subarray(iv, iv + 16),
                             HEAPU8.subarray(data, data + length), HEAPU8.subarray(out, out + length)) ? 1 : 0;
});
// clang-format on

namespace {

std::optional<Crypto::Bytes> aes(bool encrypt, const Crypto::Aes256Key& key, const Crypto::Iv& iv,
                                 std::span<const uint8_t> input) {
    if (input.size() % Crypto::blockSize != 0)
        return std::nullopt;
    Crypto::Bytes out(input.size());
    if (tycoonAesCbc(encrypt ? 1 : 0, key.data(), iv.data(), input.data(), static_cast<int>(input.size()),
                     out.data()) == 0)
        return std::nullopt;
    return out;
}

}  // namespace

Crypto::Sha1Digest WebCrypto::sha1(std::span<const uint8_t> data) const {
    return sha1Iterated(data, 1);
}

Crypto::Sha1Digest WebCrypto::sha1Iterated(std::span<const uint8_t> data, int times) const {
    Sha1Digest digest{};
    tycoonSha1(data.data(), static_cast<int>(data.size()), times, digest.data());
    return digest;
}

std::optional<Crypto::Bytes> WebCrypto::aes256CbcEncrypt(const Aes256Key& key, const Iv& iv,
                                                         std::span<const uint8_t> plain) const {
    if (!encryptor_ || encryptor_->key() != key)
        encryptor_.emplace(key);
    Bytes out(plain.size());
    if (!encryptor_->cbcEncrypt(iv, plain, out))
        return std::nullopt;
    return out;
}

std::optional<Crypto::Bytes> WebCrypto::aes256CbcDecrypt(const Aes256Key& key, const Iv& iv,
                                                         std::span<const uint8_t> cipher) const {
    return aes(false, key, iv, cipher);
}
