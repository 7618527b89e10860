#include "game/base/SimpleAES.h"

#include <algorithm>

#include "game/base/Base64.h"

namespace {

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

Crypto::Aes256Key SimpleAES::deriveKey(const Crypto& crypto, std::string_view passPhrase) {
    // H1 = SHA-1(P), then 98 more rounds: the base value is H99.
    const Crypto::Sha1Digest base = crypto.sha1Iterated(bytesOf(passPhrase), derivationRounds - 1);

    // Block k of the stretched output is SHA-1 of k's decimal digits (none for 0) and then H99.
    Crypto::Aes256Key key{};
    size_t filled = 0;
    for (int block = 0; filled < key.size(); ++block) {
        Crypto::Bytes input;
        if (block > 0) {
            for (char digit : std::to_string(block))
                input.push_back(static_cast<uint8_t>(digit));
        }
        input.insert(input.end(), base.begin(), base.end());
        const Crypto::Sha1Digest part = crypto.sha1(input);
        const size_t take = std::min(part.size(), key.size() - filled);
        std::copy_n(part.begin(), take, key.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += take;
    }
    return key;
}

const Crypto::Aes256Key& SimpleAES::keyFor(std::string_view passPhrase) const {
    if (!keyPhrase_ || *keyPhrase_ != passPhrase) {
        key_ = deriveKey(crypto_, passPhrase);
        keyPhrase_ = std::string(passPhrase);
        ++derivations_;
    }
    return key_;
}

Crypto::Bytes SimpleAES::pad(std::string_view plain) {
    const size_t padding = Crypto::blockSize - plain.size() % Crypto::blockSize;
    Crypto::Bytes out(plain.begin(), plain.end());
    out.insert(out.end(), padding, static_cast<uint8_t>(padding));
    return out;
}

std::optional<std::string> SimpleAES::unpad(const Crypto::Bytes& padded) {
    if (padded.empty() || padded.size() % Crypto::blockSize != 0)
        return std::nullopt;
    const uint8_t padding = padded.back();
    if (padding == 0 || padding > Crypto::blockSize)
        return std::nullopt;
    const auto first = padded.end() - padding;
    if (!std::all_of(first, padded.end(), [padding](uint8_t b) { return b == padding; }))
        return std::nullopt;
    return std::string(padded.begin(), first);
}

Crypto::Iv SimpleAES::iv() const {
    // The text's first 16 bytes; a shorter text (a misconfigured setting) is filled with zeros.
    Crypto::Iv out{};
    std::copy_n(initVector_.begin(), std::min(initVector_.size(), out.size()), out.begin());
    return out;
}

std::string SimpleAES::EncryptString(std::string_view plainText, std::string_view passPhrase) const {
    const Crypto::Bytes padded = pad(plainText);
    const auto cipher = crypto_.aes256CbcEncrypt(keyFor(passPhrase), iv(), padded);
    // Whole blocks cannot fail to encrypt; should the library fail all the same, the empty text
    // is no save and the reader rejects it.
    return cipher ? base64Encode(*cipher) : std::string();
}

std::optional<std::string> SimpleAES::DecryptString(std::string_view cipherText,
                                                    std::string_view passPhrase) const {
    const auto cipher = base64Decode(cipherText);
    if (!cipher)
        return std::nullopt;
    return decryptBytes(*cipher, passPhrase);
}

std::optional<std::string> SimpleAES::decryptBytes(const Crypto::Bytes& cipher,
                                                   std::string_view passPhrase) const {
    const auto padded = crypto_.aes256CbcDecrypt(keyFor(passPhrase), iv(), cipher);
    if (!padded)
        return std::nullopt;
    return unpad(*padded);
}
