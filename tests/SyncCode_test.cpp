// Sync codes: how they are written for people, what reading one forgives (case, dashes, the
// look-alike letters) and what it refuses (every typo the check symbols catch), and the hash kept.
#include "server/SyncCode.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

// The symbols in order: no I, L, O or U.
constexpr std::string_view alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

TEST(SyncCode, WritesBitsAsSevenGroupsOfFourWithTheirCheck) {
    SyncCode::Bits zero{};
    EXPECT_EQ(SyncCode::fromBits(zero).text(), "0000-0000-0000-0000-0000-0000-0000");
    SyncCode::Bits ones;
    ones.fill(0xff);
    // 7 then 25 Zs; the check: 7·1 + 31·(2 + ... + 26) = 10857, 647 mod 1021, "M7".
    EXPECT_EQ(SyncCode::fromBits(ones).text(), "7ZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZZZ-ZZM7");
    // SHA-256 of 16 zero bytes.
    EXPECT_EQ(SyncCode::fromBits(zero).hash(),
              "374708fff7719dd5979ec875d56cd2286f6d3cf7ec317a3b25632aab28ec37bb");
    EXPECT_EQ(SyncCode::fromBits(zero).logName(), "374708ff");
}

TEST(SyncCode, NewCodesAreDistinctAndReadBack) {
    std::set<std::string> seen;
    const std::regex shape("([0-9A-HJKMNP-TV-Z]{4}-){6}[0-9A-HJKMNP-TV-Z]{4}");
    for (int i = 0; i < 200; ++i) {
        const auto code = SyncCode::generate();
        ASSERT_TRUE(code);
        const std::string text = code->text();
        EXPECT_TRUE(std::regex_match(text, shape)) << text;
        EXPECT_TRUE(seen.insert(text).second) << text;
        const auto back = SyncCode::parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->hash(), code->hash());
    }
}

TEST(SyncCode, ReadsWhatAPersonTypes) {
    SyncCode::Bits bits{};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    const std::string text = SyncCode::fromBits(bits).text();
    std::string lower, bare, spaced;
    for (const char c : text) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c != '-') {
            bare += c;
        }
        spaced += c == '-' ? ' ' : c;
    }
    for (const std::string& typed : {text, lower, bare, " " + spaced + " "}) {
        const auto read = SyncCode::parse(typed);
        ASSERT_TRUE(read) << typed;
        EXPECT_EQ(read->text(), text);
    }
    // Zeros and ones typed as the letters they look like.
    const std::string zeros = "0000-0000-0000-0000-0000-0000-0000";
    for (const char* lookAlike :
         {"OOOO-oooo-0000-0000-0000-0000-0000", "0000-0000-0000-0000-0000-0000-000o"}) {
        const auto read = SyncCode::parse(lookAlike);
        ASSERT_TRUE(read) << lookAlike;
        EXPECT_EQ(read->text(), zeros);
    }
    // A first symbol of 1 alone: the check is 1·1, symbols "01".
    ASSERT_TRUE(SyncCode::parse("1000-0000-0000-0000-0000-0000-0001"));
    const auto ones = SyncCode::parse("I000-0000-0000-0000-0000-0000-000l");
    ASSERT_TRUE(ones);
    EXPECT_EQ(ones->text(), "1000-0000-0000-0000-0000-0000-0001");
}

// Every symbol changed to every other, and every pair of neighbours swapped, fails the check.
TEST(SyncCode, RefusesEveryOneSymbolTypoAndEverySwap) {
    SyncCode::Bits bits{};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = static_cast<std::uint8_t>(i * 91 + 5);
    }
    std::string bare;
    for (const char c : SyncCode::fromBits(bits).text()) {
        if (c != '-') {
            bare += c;
        }
    }
    ASSERT_TRUE(SyncCode::parse(bare));
    int typos = 0;
    for (std::size_t at = 0; at < bare.size(); ++at) {
        for (const char other : alphabet) {
            if (other == bare[at]) {
                continue;
            }
            std::string typo = bare;
            typo[at] = other;
            EXPECT_FALSE(SyncCode::parse(typo)) << typo;
            ++typos;
        }
        if (at + 1 < bare.size() && bare[at] != bare[at + 1]) {
            std::string swapped = bare;
            std::swap(swapped[at], swapped[at + 1]);
            EXPECT_FALSE(SyncCode::parse(swapped)) << swapped;
        }
    }
    EXPECT_EQ(typos, 28 * 31);
}

TEST(SyncCode, RefusesWhatIsNoCode) {
    for (const char* text : {
             "",
             "0000-0000-0000-0000-0000-0000-000",    // a symbol short
             "0000-0000-0000-0000-0000-0000-00000",  // a symbol long
             "U000-0000-0000-0000-0000-0000-0000",   // U is no symbol
             "0000-0000-0000-0000-0000-0000-00!0",   // nor is anything else
             "8000-0000-0000-0000-0000-0000-0080",   // a first symbol past the three bits it has
             "0000_0000_0000_0000_0000_0000_0000",
         }) {
        EXPECT_FALSE(SyncCode::parse(text)) << text;
    }
}

}  // namespace
