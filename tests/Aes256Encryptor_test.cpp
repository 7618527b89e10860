// The module's own AES-256-CBC encryption: the published vectors, and the same bytes as OpenSSL on
// inputs of every length a save can have.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "host/Aes256Encryptor.h"

namespace {

// Takes two digits at a time and drops an odd last one: "abc" gives the single byte 0xab. A pair
// with no hex digit in it makes std::stoi throw.
std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Works on vectors and on the fixed-size blocks alike, so a mismatch is printed as readable hex.
// 0x8e gives "8" from the high four bits, then "e" from the low four.
template <class Bytes>
std::string toHex(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// `hex` must decode to no more bytes than the array holds, since std::copy writes one element per
// byte. Shorter text leaves zeros at the end.
template <class Array>
Array arrayOf(const std::string& hex) {
    Array out{};
    const std::vector<uint8_t> bytes = fromHex(hex);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// The reference result. `plain` must be whole blocks: with padding off, the final call fails on a
// partial one and the expectation reports it.
std::vector<uint8_t> opensslCbc(const Aes256Encryptor::Key& key, const Aes256Encryptor::Block& iv,
                                const std::vector<uint8_t>& plain) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // OpenSSL may write up to a block more than it is given, hence the 16 spare bytes; the resize
    // below cuts them off.
    std::vector<uint8_t> out(plain.size() + 16);
    int n = 0, tail = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data()), 1);
    // Padding would add a whole extra block even to input of whole blocks, and the two outputs
    // could never be equal.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_EncryptUpdate(ctx, out.data(), &n, plain.data(), static_cast<int>(plain.size())), 1);
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx, out.data() + n, &tail), 1);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

TEST(Aes256Encryptor, EncryptsThePublishedVectors) {
    // FIPS-197 appendix C.3: one block.
    const Aes256Encryptor fips(
        arrayOf<Aes256Encryptor::Key>("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
    // Checked without chaining, so a failure here points at the block cipher itself and not at the
    // CBC step.
    EXPECT_EQ(toHex(fips.encryptBlock(arrayOf<Aes256Encryptor::Block>("00112233445566778899aabbccddeeff"))),
              "8ea2b7ca516745bfeafc49904b496089");

    // SP 800-38A F.2.5: CBC over four blocks.
    const Aes256Encryptor cbc(
        arrayOf<Aes256Encryptor::Key>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"));
    const auto iv = arrayOf<Aes256Encryptor::Block>("000102030405060708090a0b0c0d0e0f");
    const std::vector<uint8_t> plain = fromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    std::vector<uint8_t> out(plain.size());
    ASSERT_TRUE(cbc.cbcEncrypt(iv, plain, out));
    EXPECT_EQ(toHex(out),
              "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
              "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
}

TEST(Aes256Encryptor, GivesOpenSslsBytesForRandomKeysAndLengths) {
    // A fixed seed repeats the same keys and inputs on every run, so a failure can be reproduced.
    std::mt19937 random(20270102);
    const auto byte = [&] { return static_cast<uint8_t>(random() & 255); };
    // Zero blocks must succeed with empty output; 2100 blocks are 33600 bytes.
    for (size_t blocks : {0u, 1u, 2u, 7u, 64u, 2100u}) {
        Aes256Encryptor::Key key;
        Aes256Encryptor::Block iv;
        for (auto& b : key)
            b = byte();
        for (auto& b : iv)
            b = byte();
        std::vector<uint8_t> plain(blocks * 16);
        for (auto& b : plain)
            b = byte();
        std::vector<uint8_t> out(plain.size());
        ASSERT_TRUE(Aes256Encryptor(key).cbcEncrypt(iv, plain, out)) << blocks;
        EXPECT_EQ(toHex(out), toHex(opensslCbc(key, iv, plain))) << blocks << " blocks";
    }
}

TEST(Aes256Encryptor, RefusesWhatIsNotWholeBlocks) {
    const Aes256Encryptor aes(Aes256Encryptor::Key{});
    std::vector<uint8_t> seventeen(17), sixteen(16), fifteen(15), out(16);
    // Input and output sizes agree here, so only the length of 17 can be the cause of the refusal.
    EXPECT_FALSE(aes.cbcEncrypt({}, seventeen, seventeen));
    // The input is one whole block, but the output is a byte too short for it.
    EXPECT_FALSE(aes.cbcEncrypt({}, sixteen, fifteen));
    EXPECT_TRUE(aes.cbcEncrypt({}, sixteen, out));
}

}  // namespace
