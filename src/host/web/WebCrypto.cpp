#include "host/web/WebCrypto.h"

#include <emscripten.h>

#include <algorithm>

#include "host/web/JsText.h"

// clang-format off
EM_JS(uint8_t*, tycoonSha1, (const uint8_t* data, int length), {
    return tycoonHost.toBlockBytes(tycoonHost.sha1(HEAPU8.slice(data, data + length)));
});
EM_JS(uint8_t*, tycoonAesCbc, (int encrypt, const uint8_t* key, const uint8_t* iv, const uint8_t* data, int length), {
    return tycoonHost.toBlockBytes(tycoonHost.aesCbc(encrypt !== 0, HEAPU8.slice(key, key + 32),
                                                     HEAPU8.slice(iv, iv + 16), HEAPU8.slice(data, data + length)));
});
// clang-format on

namespace {

std::optional<Crypto::Bytes> aes(bool encrypt, const Crypto::Aes256Key& key, const Crypto::Iv& iv,
                                 std::span<const uint8_t> input) {
    if (input.size() % Crypto::blockSize != 0)
        return std::nullopt;
    const auto out = takeJsBlock(
        tycoonAesCbc(encrypt ? 1 : 0, key.data(), iv.data(), input.data(), static_cast<int>(input.size())));
    if (!out || out->size() != input.size())
        return std::nullopt;
    return Crypto::Bytes(out->begin(), out->end());
}

}  // namespace

Crypto::Sha1Digest WebCrypto::sha1(std::span<const uint8_t> data) const {
    Sha1Digest digest{};
    const auto out = takeJsBlock(tycoonSha1(data.data(), static_cast<int>(data.size())));
    if (out && out->size() == digest.size())
        std::copy(out->begin(), out->end(), digest.begin());
    return digest;
}

std::optional<Crypto::Bytes> WebCrypto::aes256CbcEncrypt(const Aes256Key& key, const Iv& iv,
                                                         std::span<const uint8_t> plain) const {
    return aes(true, key, iv, plain);
}

std::optional<Crypto::Bytes> WebCrypto::aes256CbcDecrypt(const Aes256Key& key, const Iv& iv,
                                                         std::span<const uint8_t> cipher) const {
    return aes(false, key, iv, cipher);
}
