/*
 * Implements SHA-1 and AES-256 in CBC mode on OpenSSL's EVP calls. Encryption and decryption share
 * aes256Cbc and differ only in its first argument. It works on whole blocks, adds and strips no
 * padding, and returns nullopt when the input is refused or a cipher call fails.
 */
#include "host/native/OpenSslCrypto.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace {

// Lets unique_ptr free the context on all the return paths below.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

std::optional<Crypto::Bytes> aes256Cbc(bool encrypt, const Crypto::Aes256Key& key, const Crypto::Iv& iv,
                                       std::span<const uint8_t> in) {
    // With padding off, a partial block could not be finished; the upper limit is there because
    // EVP_CipherUpdate takes its length as an int.
    if (in.size() % Crypto::blockSize != 0 || in.size() > INT_MAX)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                          encrypt ? 1 : 0) != 1) {
        return std::nullopt;
    }
    // Whole blocks only: the padding is the caller's.
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    // One spare block, as EVP asks for output room beyond the input length; with 16-byte blocks,
    // 32 bytes in get a 48-byte buffer, cut back to 32 at the end.
    Crypto::Bytes out(in.size() + Crypto::blockSize);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
        return std::nullopt;
    }
    int tail = 0;
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

}  // namespace

Crypto::Sha1Digest OpenSslCrypto::sha1(std::span<const uint8_t> data) const {
    Sha1Digest digest{};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr);
    return digest;
}

std::optional<Crypto::Bytes> OpenSslCrypto::aes256CbcEncrypt(const Aes256Key& key, const Iv& iv,
                                                             std::span<const uint8_t> plain) const {
    return aes256Cbc(true, key, iv, plain);
}

// Without padding or an authentication tag, a wrong key still succeeds and yields garbage; the
// caller has to check the content.
std::optional<Crypto::Bytes> OpenSslCrypto::aes256CbcDecrypt(const Aes256Key& key, const Iv& iv,
                                                             std::span<const uint8_t> cipher) const {
    return aes256Cbc(false, key, iv, cipher);
}
