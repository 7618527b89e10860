// The layers of a save: Base64, the cipher with its key derivation and padding, the serialised
// record and its checks, and the three layers together, taken apart by hand.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cmath>
#include <limits>

#include "SaveTestKit.h"
#include "game/base/Base64.h"
#include "game/base/RecordFormat.h"
#include "game/base/SaveCodec.h"
#include "game/base/SimpleAES.h"
#include "host/native/OpenSslCrypto.h"

namespace {

// Both constants feed the hard-coded key and the layer tests below. The text for the IV has 18
// characters, of which the cipher uses the first 16, "fixture-iv-18cha".
const std::string passPhrase = "fixture-pass-phrase-26char";
const std::string initVector = "fixture-iv-18chars";

// Converting char to uint8_t works modulo 256, so a byte such as "\xff" arrives as 255 even where
// char is signed.
std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}
std::string text(const std::vector<uint8_t>& b) {
    return {b.begin(), b.end()};
}

// Calls OpenSSL directly instead of going through OpenSslCrypto, so the expected keys built from
// it do not depend on the wrapper that deriveKey is given.
std::array<uint8_t, 20> evpSha1(const std::vector<uint8_t>& data) {
    std::array<uint8_t, 20> digest{};
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr);
    return digest;
}

// Writes the high four bits first, so the byte 0x34 becomes "34". Comparing hex text makes a
// failed key comparison readable in the test output.
std::string hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// AES-256-CBC decryption with OpenSSL's own PKCS #7 handling, independent of ours.
std::optional<std::string> opensslDecrypt(const std::vector<uint8_t>& cipher, const uint8_t* key,
                                          const uint8_t* iv) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // EVP_DecryptUpdate may write up to one block more than its input, hence the 16 spare bytes.
    std::vector<uint8_t> out(cipher.size() + 16);
    int n = 0, tail = 0;
    // The order matters: Update sets n, which tells Final where to go on writing. Final checks the
    // padding, so bad padding or a length that is not whole blocks ends in nullopt.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv) == 1 &&
              EVP_DecryptUpdate(ctx, out.data(), &n, cipher.data(), static_cast<int>(cipher.size())) == 1 &&
              EVP_DecryptFinal_ex(ctx, out.data() + n, &tail) == 1;
    // Freed before the result is looked at, so both ways out release the context.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    // Update holds back the last block until Final has removed its padding. For 17 bytes of text
    // in 32 bytes of cipher, n is 16 and tail is 1.
    return std::string(out.begin(), out.begin() + n + tail);
}

TEST(Base64, EncodesTheStandardVectors) {
    // The lengths 0 to 6 cover each remainder modulo 3, and so no, one and two padding signs. The
    // last row has bytes above 127 and reaches "/", the last letter of the alphabet.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(bytes(plain)), encoded) << plain;
        const auto back = base64Decode(encoded);
        ASSERT_TRUE(back) << encoded;
        EXPECT_EQ(text(*back), plain);
    }
}

TEST(Base64, SkipsBlanksAndRejectsEverythingElseThatIsNotAGroup) {
    EXPECT_EQ(text(*base64Decode(" Zm9v\r\nYmFy\n")), "foobar");
    // Besides wrong lengths and misplaced padding, the list holds endings with stray bits. "Zg=="
    // is "f", but in "Zh==" the last letter is 33 instead of 32, which sets a bit that belongs to
    // no byte. "Zm9=" does the same to "Zm8=". Padding also has to end the text, so "Zg==Zg=="
    // fails although each half is valid.
    for (const char* bad : {"Zm9", "Zm9v=", "Zg=a", "Z===", "Zm9v*mFy", "Zh==", "Zm9=", "====", "Zg==Zg=="}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
}

TEST(SimpleAESKey, MatchesAnIndependentDerivation) {
    const OpenSslCrypto crypto;
    // By hand: H1 = SHA-1(P) ... H99, then SHA-1(H99) and the first 12 bytes of SHA-1("1" H99).
    for (const std::string& phrase : {passPhrase, std::string(), std::string("q7Hd2LmX9vR4kT8pW1nZ6bC3yF")}) {
        auto h = evpSha1(bytes(phrase));
        // h already holds H1 here, so counting from 2 to 99 applies 98 more rounds and leaves H99.
        for (int i = 2; i <= 99; ++i)
            h = evpSha1({h.begin(), h.end()});
        const auto first = evpSha1({h.begin(), h.end()});
        // The prefix is the character '1' (0x31), not a byte of value 1.
        std::vector<uint8_t> one{'1'};
        one.insert(one.end(), h.begin(), h.end());
        const auto second = evpSha1(one);
        std::vector<uint8_t> expected(first.begin(), first.end());
        // 20 bytes from the first digest and 12 from the second make the 32 bytes of an AES-256
        // key.
        expected.insert(expected.end(), second.begin(), second.begin() + 12);

        const auto key = SimpleAES::deriveKey(crypto, phrase);
        EXPECT_EQ(hex(key.data(), key.size()), hex(expected.data(), expected.size())) << phrase;
    }
    // The same key computed with Python's hashlib when the fixture was made.
    const auto key = SimpleAES::deriveKey(crypto, passPhrase);
    // This literal belongs to passPhrase as it stands; changing the constant means computing the
    // value again.
    EXPECT_EQ(hex(key.data(), key.size()),
              "34dad4f9763cd15535f8c15e854bd33282b811a9a44ca17e59d80907d816b632");
}

TEST(SimpleAESCipher, CipherLengthsFollowThePadding) {
    const OpenSslCrypto crypto;
    const SimpleAES aes(crypto, initVector);
    // Padding adds 1 to 16 bytes, so the cipher length is (n / 16 + 1) * 16. 15 bytes fit in one
    // block, while 16 need a second one that is all padding.
    const struct {
        size_t plainBytes, cipherBytes;
    } cases[] = {{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {31, 32}, {32, 48}};
    for (const auto& c : cases) {
        const std::string plain(c.plainBytes, 'x');
        const std::string encrypted = aes.EncryptString(plain, passPhrase);
        const auto cipher = base64Decode(encrypted);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->size(), c.cipherBytes) << c.plainBytes;
        EXPECT_EQ(aes.DecryptString(encrypted, passPhrase), plain);
    }
    // One cipher block of 16 bytes takes six Base64 groups, 24 characters, so this also shows that
    // no line end is added.
    EXPECT_EQ(aes.EncryptString("", passPhrase).size(), 24u);
}

TEST(SimpleAESCipher, OnlyTheFirstSixteenIvBytesCount) {
    const OpenSslCrypto crypto;
    const SimpleAES a(crypto, "fixture-iv-18chars");
    // Differs from a in the 17th and 18th characters only, while c differs in the first. The equal
    // outputs also show that nothing random goes into the encryption.
    const SimpleAES b(crypto, "fixture-iv-18chaXY");
    const SimpleAES c(crypto, "Fixture-iv-18chars");
    EXPECT_EQ(a.EncryptString("some text", passPhrase), b.EncryptString("some text", passPhrase));
    EXPECT_NE(a.EncryptString("some text", passPhrase), c.EncryptString("some text", passPhrase));
}

// The Base64 decoder skips blanks, which lets a save file end in a newline.
TEST(SimpleAESCipher, ALineEndAfterTheTextChangesNothing) {
    const OpenSslCrypto crypto;
    const SimpleAES aes(crypto, initVector);
    const std::string encrypted = aes.EncryptString("hello", passPhrase);
    EXPECT_EQ(aes.DecryptString(encrypted + "\n", passPhrase), "hello");
    EXPECT_EQ(aes.DecryptString(encrypted + "\r\n", passPhrase), "hello");
}

TEST(SimpleAESCipher, PaddingIsChecked) {
    const struct {
        const char* name;
        std::vector<uint8_t> padded;
        bool valid;
    } cases[] = {
        {"a whole block of padding", std::vector<uint8_t>(16, 16), true},
        {"one byte",
         [] {
             std::vector<uint8_t> b(16, 'a');
             b[15] = 1;
             return b;
         }(),
         true},
        {"zero", std::vector<uint8_t>(16, 0), false},
        {"more than a block", std::vector<uint8_t>(16, 17), false},
        {"uneven bytes",
         [] {
             // The last byte, 3, claims that bytes 13 to 15 are all 3. Byte 13 is then set to 2,
             // so a check of the last byte alone would accept this block.
             std::vector<uint8_t> b(16, 3);
             b[13] = 2;
             return b;
         }(),
         false},
        {"not whole blocks", std::vector<uint8_t>(15, 1), false},
        {"empty", {}, false},
    };
    // The 15 bytes of value 1 would pass as padding by their content; their length alone makes
    // them invalid.
    for (const auto& c : cases)
        EXPECT_EQ(SimpleAES::unpad(c.padded).has_value(), c.valid) << c.name;
    // "abc" is filled up with 13 bytes of value 13.
    EXPECT_EQ(SimpleAES::pad("abc").size(), 16u);
    EXPECT_EQ(*SimpleAES::unpad(SimpleAES::pad("abc")), "abc");
}

// Decrypting with a wrong key gives noise, and noise ends in valid padding about once in 256
// times. The fixed phrase, IV and text make the outcome the same on each run, but changing one of
// them could, rarely, let the padding check pass.
TEST(SimpleAESCipher, AWrongPassPhraseDoesNotDecrypt) {
    const OpenSslCrypto crypto;
    const SimpleAES aes(crypto, initVector);
    const std::string encrypted = aes.EncryptString(std::string(200, 'k'), passPhrase);
    EXPECT_FALSE(aes.DecryptString(encrypted, "another-pass-phrase-26chrs"));
}

// The key is kept per pass phrase: derived once for any number of texts, and again when the phrase
// changes, each text as a fresh cipher writes it.
TEST(SimpleAESCipher, TheKeyIsDerivedOncePerPassPhrase) {
    const OpenSslCrypto crypto;
    const SimpleAES kept(crypto, initVector);
    const std::string other = "another-pass-phrase-26chrs";
    const std::string plain(100, 'p');
    for (const std::string* phrase : {&passPhrase, &passPhrase, &other, &passPhrase}) {
        // A new object for each round has no key from an earlier phrase, so it gives the reference
        // text for the kept one.
        const SimpleAES fresh(crypto, initVector);
        EXPECT_EQ(kept.EncryptString(plain, *phrase), fresh.EncryptString(plain, *phrase)) << *phrase;
        EXPECT_EQ(kept.DecryptString(fresh.EncryptString(plain, *phrase), *phrase), plain) << *phrase;
    }
    // The four rounds derive 1, 0, 1 and 1 times. The last round derives again because only the
    // latest phrase's key is kept, and encrypting and decrypting within a round share one key.
    EXPECT_EQ(kept.derivations(), 3);
}

TEST(RecordFormatTest, WritesTheDocumentedLayoutAndReadsEveryFieldBack) {
    const PlayerData data = savekit::distinctRecord();
    const auto written = RecordFormat::write(data);
    // With no option set, RecordBytes writes an undamaged record, which ties the test kit's layout
    // to the real writer before the next test damages it.
    EXPECT_EQ(written, savekit::RecordBytes{}.write(data));
    std::string error;
    const auto back = RecordFormat::read(written, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(savekit::differences(*back, data), std::vector<std::string>{});
    // The three fields nothing reads and the stored total are saved like any other.
    EXPECT_EQ(back->dailyRewardReady, data.dailyRewardReady);
    EXPECT_EQ(back->currentDay, data.currentDay);
    EXPECT_EQ(back->UTCTime, data.UTCTime);
    EXPECT_EQ(back->TotalEnergy, data.TotalEnergy);
    // Makes sure the stored total differs from the default; otherwise the check above could pass
    // without the field being read.
    EXPECT_NE(back->TotalEnergy, PlayerData().TotalEnergy);
}

TEST(RecordFormatTest, RejectsDamagedRecords) {
    using savekit::bytesOf;
    const PlayerData data = savekit::distinctRecord();
    // Builds a record with one fault by letting the callback set options on a fresh RecordBytes.
    // The bytes are written only in the loop below.
    auto with = [](auto change) {
        savekit::RecordBytes r;
        change(r);
        return r;
    };
    // Keeps the field's name but swaps the bytes of its value, for faults that lie in the value
    // itself.
    auto value = [](const char* field, std::vector<uint8_t> v) {
        savekit::RecordBytes r;
        r.replace = field;
        r.replacement = std::move(v);
        return r;
    };
    // An amount is stored as a double mantissa followed by a 64-bit exponent, 16 bytes in all. A
    // normalised mantissa is at least 1 and below 10, so 12.5 with exponent 3 is refused where
    // 1.25 with exponent 4 is the proper form. Zero has one form only: positive, with exponent 0.
    auto big = [](double m, int64_t e) {
        auto b = bytesOf(m);
        auto x = bytesOf(e);
        b.insert(b.end(), x.begin(), x.end());
        return b;
    };
    const struct {
        const char* name;
        savekit::RecordBytes bytes;
        const char* error;  // a part of the message
    } cases[] = {
        {"another class", with([](auto& r) { r.className = "OtherData"; }), "not a PlayerData"},
        {"another version", with([](auto& r) { r.version = 2; }), "version 2"},
        {"a field left out", with([](auto& r) { r.skip = "Cash"; }), "missing field Cash"},
        {"the last field left out", with([](auto& r) { r.skip = "exp2x"; }), "missing field exp2x"},
        {"a field renamed", with([](auto& r) {
             // The rename also leaves Cash missing, but the unknown name is what has to be
             // reported.
             r.renameFrom = "Cash";
             r.renameTo = "Cask";
         }),
         "unknown field Cask"},
        {"a field twice", with([](auto& r) { r.twice = "Level"; }), "Level appears twice"},
        {"a wrong type", with([](auto& r) { r.retag = "GPU3CostA5"; }), "GPU3CostA5 has type tag"},
        {"trailing bytes", with([](auto& r) { r.trailing = {0}; }), "1 bytes follow"},
        {"a bool of 2", value("offlineProgressCheck", {2}), "not a bool"},
        {"a NaN float", value("Mining2xTimer", bytesOf(std::numeric_limits<float>::quiet_NaN())), "finite"},
        {"an infinite float", value("gameSpeedTimer", bytesOf(std::numeric_limits<float>::infinity())),
         "finite"},
        {"a NaN amount", value("BTC", big(std::nan(""), 0)), "finite"},
        {"an amount above 10", value("BTC", big(12.5, 3)), "not a normalised"},
        {"an amount below 1", value("Cash", big(0.5, 3)), "not a normalised"},
        {"a zero with an exponent", value("Cash", big(0.0, 3)), "not a normalised"},
        {"a negative zero", value("Cash", big(-0.0, 0)), "not a normalised"},
        {"a date before year 1", value("UTCTime", bytesOf(int64_t{-1})), "date-time range"},
        {"a date after 9999", value("UTCTime", bytesOf(DateTime::maxTicks + 1)), "date-time range"},
        {"a value cut short", value("exp2x", {1, 0}), "ends inside field exp2x"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(RecordFormat::read(c.bytes.write(data), error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(RecordFormatTest, EveryTruncationIsRejected) {
    const auto written = RecordFormat::write(savekit::distinctRecord());
    // Every length inside the header and the first fields, then a spread over the rest.
    for (size_t size = 0; size < written.size(); size += size < 200 ? 1 : 61) {
        std::string error;
        EXPECT_FALSE(RecordFormat::read(std::span(written.data(), size), error)) << size;
    }
}

TEST(RecordFormatTest, FieldsInAnotherOrderStillRebuildTheRecord) {
    // The reader goes by name; order is the writer's choice.
    const PlayerData data = savekit::distinctRecord();
    savekit::RecordBytes moved;
    // Leaves Cash out here so that it can be added again as the last field.
    moved.skip = "Cash";
    auto bytes = moved.write(data);
    // The count is two bytes, low byte first: 300 fields would be stored as 44, 1. Without this
    // correction the appended field would count as trailing bytes.
    bytes[13] = static_cast<uint8_t>(playerFieldCount & 0xFF);  // the count: one more than written
    bytes[14] = static_cast<uint8_t>(playerFieldCount >> 8);
    savekit::RecordBytes cashOnly;
    // Despite the variable's name this is the full record, since no option is set.
    const auto all = cashOnly.write(data);
    // Append the Cash field's bytes, taken from the full record.
    const std::string name = "Cash";
    // Stepping back by one reaches the length byte before the name. The search takes the first
    // match, so no earlier name or value may contain these four letters.
    auto at = std::search(all.begin(), all.end(), name.begin(), name.end()) - 1;
    // One length byte, four letters, one type tag and the 16 bytes of the amount: 22 bytes in all.
    bytes.insert(bytes.end(), at, at + 1 + 4 + 1 + 16);
    std::string error;
    const auto back = RecordFormat::read(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Cash, data.Cash);
}

TEST(SaveCodecLayers, DecodeByHand) {
    const OpenSslCrypto crypto;
    const SaveCodec codec(crypto, passPhrase, initVector);
    const PlayerData data = savekit::distinctRecord();
    const std::string line = codec.encode(data);

    // Outer Base64 -> AES-256-CBC (derived key, IV = the first 16 bytes of the text) -> Base64.
    const auto cipher = base64Decode(line);
    ASSERT_TRUE(cipher);
    const auto key = SimpleAES::deriveKey(crypto, passPhrase);
    const auto inner =
        opensslDecrypt(*cipher, key.data(), reinterpret_cast<const uint8_t*>(initVector.data()));
    ASSERT_TRUE(inner);
    const auto record = base64Decode(*inner);
    ASSERT_TRUE(record);
    // Byte equality shows that the codec adds nothing of its own around the record.
    EXPECT_EQ(*record, RecordFormat::write(data));

    const DecodedSave decoded = codec.decode(line);
    ASSERT_TRUE(decoded.record) << decoded.error;
    EXPECT_EQ(savekit::differences(*decoded.record, data), std::vector<std::string>{});
}

TEST(SaveCodecLayers, EachLayerReportsItsOwnFailure) {
    const OpenSslCrypto crypto;
    const SaveCodec codec(crypto, passPhrase, initVector);
    // Uses the codec's own phrase and IV, so text encrypted with it passes the two outer layers
    // and fails further in.
    const SimpleAES aes(crypto, initVector);
    const std::string good = codec.encode(PlayerData());
    // Each text gets through the layers before the one named. "half blocks" stops at the outer
    // layer because its last group is padding only, so the cipher never sees the 15 bytes before
    // it. An empty inner text is valid Base64 for zero bytes, so it is the record reader that
    // refuses it.
    const struct {
        const char* name;
        std::string text;
        SaveLayer layer;
    } cases[] = {
        {"empty", "", SaveLayer::Outer},
        {"not Base64", "not a save!", SaveLayer::Outer},
        {"too long", std::string(SaveCodec::maxTextBytes + 4, 'A'), SaveLayer::Outer},
        {"another key", SaveCodec(crypto, "another-pass-phrase-26chrs", initVector).encode(PlayerData()),
         SaveLayer::Cipher},
        {"half blocks", good.substr(0, 20) + "====", SaveLayer::Outer},
        {"inner text not Base64", aes.EncryptString("*** not base64 ***", passPhrase), SaveLayer::Inner},
        {"inner record empty", aes.EncryptString("", passPhrase), SaveLayer::Record},
    };
    for (const auto& c : cases) {
        const DecodedSave decoded = codec.decode(c.text);
        EXPECT_FALSE(decoded.record) << c.name;
        EXPECT_EQ(decoded.failedLayer, c.layer) << c.name << ": " << decoded.error;
        EXPECT_FALSE(decoded.error.empty()) << c.name;
    }
}

}  // namespace
