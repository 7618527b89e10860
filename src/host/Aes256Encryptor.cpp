/*
 * Encrypts with AES-256 by table lookup, one 16-byte block at a time or as a CBC chain. The lookup
 * tables are computed once and shared, while each encryptor expands its own key into round keys at
 * construction. After that, encryption only reads this state, so one object can serve many
 * messages with different starting vectors. The CBC loop passes every block through the
 * single-block method.
 */
#include "host/Aes256Encryptor.h"

namespace {

uint8_t rotl8(uint8_t x, int n) {
    return static_cast<uint8_t>((x << n) | (x >> (8 - n)));
}

// Doubles x in AES's field: a bit shifted out at the top is folded back as 0x1b, so 0x80 becomes
// 0x1b.
uint8_t times2(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Zero is split off because shifting a 32-bit word by 32 is undefined, and the first table asks
// for that rotation.
uint32_t rotr32(uint32_t x, int n) {
    return n == 0 ? x : (x >> n) | (x << (32 - n));
}

// The S-box and the four round tables (S-box, ShiftRows' column and MixColumns in one lookup),
// words big-endian, built once from the field's arithmetic rather than typed in.
struct Tables {
    std::array<uint8_t, 256> sbox{};
    std::array<std::array<uint32_t, 256>, 4> te{};
    Tables() {
        // p runs over the field's non-zero elements as powers of 3, q over their inverses.
        uint8_t p = 1, q = 1;
        do {
            // Multiplies p by 3 while the steps on q divide by 3, so their product stays 1: the
            // first pass gives p = 0x03, q = 0xf6.
            p = static_cast<uint8_t>(p ^ times2(p));
            q = static_cast<uint8_t>(q ^ (q << 1));
            q = static_cast<uint8_t>(q ^ (q << 2));
            q = static_cast<uint8_t>(q ^ (q << 4));
            if (q & 0x80)
                q ^= 0x09;
            sbox[p] = static_cast<uint8_t>(q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4) ^ 0x63);
        } while (p != 1);
        // Zero has no inverse, so the loop never reaches it.
        sbox[0] = 0x63;
        for (int x = 0; x < 256; ++x) {
            const uint8_t s = sbox[x];
            const uint8_t s2 = times2(s);
            // For x = 0, s is 0x63 and the word 0xc66363a5; the second table holds it turned right
            // by a byte, 0xa5c66363.
            const uint32_t word =
                (uint32_t(s2) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | uint8_t(s2 ^ s);
            for (int t = 0; t < 4; ++t)
                te[t][x] = rotr32(word, 8 * t);
        }
    }
};

const Tables& tables() {
    static const Tables built;
    return built;
}

uint32_t loadBig(const uint8_t* b) {
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

void storeBig(uint32_t w, uint8_t* b) {
    b[0] = uint8_t(w >> 24);
    b[1] = uint8_t(w >> 16);
    b[2] = uint8_t(w >> 8);
    b[3] = uint8_t(w);
}

uint32_t subWord(const Tables& t, uint32_t w) {
    return (uint32_t(t.sbox[w >> 24]) << 24) | (uint32_t(t.sbox[(w >> 16) & 255]) << 16) |
           (uint32_t(t.sbox[(w >> 8) & 255]) << 8) | t.sbox[w & 255];
}

}  // namespace

Aes256Encryptor::Aes256Encryptor(const Key& key) : key_(key) {
    const Tables& t = tables();
    constexpr int keyWords = 8;
    for (int i = 0; i < keyWords; ++i)
        roundKeys_[i] = loadBig(&key[4 * i]);
    uint8_t rcon = 1;
    for (size_t i = keyWords; i < roundKeys_.size(); ++i) {
        uint32_t w = roundKeys_[i - 1];
        // Every eighth word is rotated, substituted and mixed with the round constant; the one
        // halfway between is only substituted.
        if (i % keyWords == 0) {
            w = subWord(t, (w << 8) | (w >> 24)) ^ (uint32_t(rcon) << 24);
            rcon = times2(rcon);
        } else if (i % keyWords == 4) {
            w = subWord(t, w);
        }
        roundKeys_[i] = roundKeys_[i - keyWords] ^ w;
    }
}

Aes256Encryptor::Block Aes256Encryptor::encryptBlock(const Block& plain) const {
    const Tables& t = tables();
    const auto& te = t.te;
    const uint32_t* rk = roundKeys_.data();
    uint32_t s0 = loadBig(&plain[0]) ^ rk[0];
    uint32_t s1 = loadBig(&plain[4]) ^ rk[1];
    uint32_t s2 = loadBig(&plain[8]) ^ rk[2];
    uint32_t s3 = loadBig(&plain[12]) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        // Taking the bytes from four different columns is the ShiftRows step. All four results
        // need the old state, so s0 to s3 must stay unchanged until t3 is computed.
        const uint32_t t0 =
            te[0][s0 >> 24] ^ te[1][(s1 >> 16) & 255] ^ te[2][(s2 >> 8) & 255] ^ te[3][s3 & 255] ^ rk[0];
        const uint32_t t1 =
            te[0][s1 >> 24] ^ te[1][(s2 >> 16) & 255] ^ te[2][(s3 >> 8) & 255] ^ te[3][s0 & 255] ^ rk[1];
        const uint32_t t2 =
            te[0][s2 >> 24] ^ te[1][(s3 >> 16) & 255] ^ te[2][(s0 >> 8) & 255] ^ te[3][s1 & 255] ^ rk[2];
        const uint32_t t3 =
            te[0][s3 >> 24] ^ te[1][(s0 >> 16) & 255] ^ te[2][(s1 >> 8) & 255] ^ te[3][s2 & 255] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    // The last round has no MixColumns: the S-box alone, shifted as the rows are.
    const auto& sb = t.sbox;
    const auto last = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t k) {
        return ((uint32_t(sb[a >> 24]) << 24) | (uint32_t(sb[(b >> 16) & 255]) << 16) |
                (uint32_t(sb[(c >> 8) & 255]) << 8) | sb[d & 255]) ^
               k;
    };
    Block out;
    storeBig(last(s0, s1, s2, s3, rk[0]), &out[0]);
    storeBig(last(s1, s2, s3, s0, rk[1]), &out[4]);
    storeBig(last(s2, s3, s0, s1, rk[2]), &out[8]);
    storeBig(last(s3, s0, s1, s2, rk[3]), &out[12]);
    return out;
}

// Empty input succeeds and writes nothing; a size mismatch leaves `out` untouched. Both spans may
// be the same buffer, as each block is read before it is written.
bool Aes256Encryptor::cbcEncrypt(const Block& iv, std::span<const uint8_t> plain,
                                 std::span<uint8_t> out) const {
    if (plain.size() % blockSize != 0 || out.size() != plain.size())
        return false;
    Block chain = iv;
    for (size_t at = 0; at < plain.size(); at += blockSize) {
        for (size_t i = 0; i < blockSize; ++i)
            chain[i] ^= plain[at + i];
        chain = encryptBlock(chain);
        for (size_t i = 0; i < blockSize; ++i)
            out[at + i] = chain[i];
    }
    return true;
}
