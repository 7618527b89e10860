// CryptoMethods: the money, hash-rate and watt notations on one table of values, the suffix maps,
// and the control-group switch.
#include "game/base/CryptoMethods.h"
#include "GameStatics.h"

#include "GameStatics.h"

#include <gtest/gtest.h>

#include <string>

#include "GameStatics.h"
#include "host/ElementTree.h"

namespace {

BigAmount amount(const std::string& text) {
    BigAmount value;
    EXPECT_TRUE(BigAmount::parse(text, value)) << text;
    return value;
}

enum class Routine { Money, HashRate, Power };

struct NotationCase {
    Routine routine;
    const char* value;
    const char* format;
    std::string text;
    int32_t setting = 0;
};

std::string write(const NotationCase& c) {
    const BigAmount x = amount(c.value);
    switch (c.routine) {
        case Routine::Money:
            return CryptoMethods::NotationMethod(x, c.format);
        case Routine::HashRate:
            return CryptoMethods::HashrateNotationMethod(x, c.format);
        case Routine::Power:
            return CryptoMethods::EnergyWatt(x, c.format);
    }
    return {};
}

// Leaves the notation setting as it found it, whatever a case sets.
class CryptoMethodsTest : public ::testing::Test {
protected:
    void TearDown() override { resetGameStatics(); }
};

TEST_F(CryptoMethodsTest, WritesEveryValueAsTheTableSays) {
    using R = Routine;
    const NotationCase cases[] = {
        // Up to 1000 in full with the caller's format, whatever the sign or size below.
        {R::Money, "1000", "F0", "1000"},
        {R::Money, "1000", "F2", "1000.00"},
        {R::Money, "0.00012", "F5", "0.00012"},
        {R::Money, "0.5", "F4", "0.5000"},
        {R::Money, "0", "F2", "0.00"},
        {R::Money, "-5e6", "F2", "-5000000.00"},
        {R::Money, "-2.5", "F0", "-3"},
        {R::Money, "-1e40", "F0", "-1" + std::string(40, '0')},
        {R::Money, "-2.5e125", "F2", "-25" + std::string(124, '0') + ".00"},
        {R::Money, "999.999", "F2", "1000.00"},
        {R::Money, "12.345", "X", "12.35"},
        // Above 1000: three digits at most before the point, and the suffix of the unrounded value.
        {R::Money, "1000.5", "F2", "1.00K"},
        {R::Money, "1500", "F0", "1.50K"},
        {R::Money, "1500", "F5", "1.50K"},
        {R::Money, "999999", "F2", "1000.00K"},
        {R::Money, "1e6", "F2", "1.00M"},
        {R::Money, "1e9", "F2", "1.00B"},
        {R::Money, "1e12", "F2", "1.00T"},
        {R::Money, "1.5e14", "F2", "150.00T"},
        {R::Money, "1.5e15", "F2", "1.50 aa"},
        {R::Money, "2.5e16", "F2", "25.00 aa"},
        {R::Money, "1e120", "F2", "1.00 bj"},
        {R::Money, "9.99e122", "F2", "999.00 bj"},
        {R::Money, "9.99999e122", "F2", "1000.00 bj"},
        {R::Money, "1e123", "F2", "1.00e123"},
        {R::Money, "2.5e125", "F2", "250.00e123"},
        {R::Money, "1.5e400", "F2", "15.00e399"},
        // Hash rate: the same with its own suffixes.
        {R::HashRate, "500", "F2", "500.00"},
        {R::HashRate, "-1500", "F0", "-1500"},
        {R::HashRate, "1500", "F2", "1.50 KH"},
        {R::HashRate, "1e9", "F2", "1.00 GH"},
        {R::HashRate, "1e120", "F2", "1.00 bjH"},
        {R::HashRate, "1e123", "F2", "1.00e123"},
        // Watts: whole watts up to 1000 whatever the format, suffixes to 10^33, then the e form.
        {R::Power, "400", "F2", "400 W"},
        {R::Power, "-400", "F2", "-400 W"},
        {R::Power, "-1e40", "F2", "-1" + std::string(40, '0') + " W"},
        {R::Power, "0", "F5", "0 W"},
        {R::Power, "1000", "F2", "1000 W"},
        {R::Power, "999.5", "F2", "1000 W"},
        {R::Power, "1500", "F2", "1.50 KW"},
        {R::Power, "1e9", "F2", "1.00 GW"},
        {R::Power, "2.96e20", "F2", "296.00 QuiW"},
        {R::Power, "1e33", "F2", "1.00 DecW"},
        {R::Power, "9.999e35", "F2", "999.90 DecW"},
        {R::Power, "1e36", "F2", "1.00e36 W"},
        {R::Power, "2.5e40", "F2", "25.00e39 W"},
        {R::Power, "1e123", "F2", "1.00e123"},
        // Any other setting blanks what is above 1000 and nothing else.
        {R::Money, "1500", "F2", "", 1},
        {R::Money, "1e130", "F2", "", -1},
        {R::Money, "1000", "F2", "1000.00", 1},
        {R::HashRate, "1500", "F2", "", 1},
        {R::Power, "1500", "F2", "", 1},
        {R::Power, "-400", "F2", "-400 W", 1},
    };
    for (const NotationCase& c : cases) {
        CryptoMethods::CryptoNotationSettings = c.setting;
        EXPECT_EQ(write(c), c.text) << "routine " << static_cast<int>(c.routine) << ", value " << c.value
                                    << ", format " << c.format << ", setting " << c.setting;
    }
}

TEST_F(CryptoMethodsTest, SuffixMapsCoverEveryPowerOfAThousandTheyName) {
    const auto& cash = CryptoMethods::cashnotation();
    const auto& crypto = CryptoMethods::cryptonotation();
    const auto& watt = CryptoMethods::energywatt();
    EXPECT_EQ(cash.size(), 40u);
    EXPECT_EQ(crypto.size(), 40u);
    EXPECT_EQ(watt.size(), 11u);
    for (int exponent = 3; exponent <= 120; exponent += 3) {
        SCOPED_TRACE(exponent);
        ASSERT_EQ(cash.count(exponent), 1u);
        ASSERT_EQ(crypto.count(exponent), 1u);
        EXPECT_EQ(watt.count(exponent), exponent <= 33 ? 1u : 0u);
        // K, M, B and T follow the digits directly; every other suffix starts with a blank.
        EXPECT_EQ(cash.at(exponent)[0] == ' ', exponent > 12);
        EXPECT_EQ(crypto.at(exponent)[0], ' ');
        if (exponent <= 33) {
            EXPECT_EQ(watt.at(exponent)[0], ' ');
        }
    }
}

// Nothing is offered for an amount that shows as zero: what counts is the shown text.
TEST_F(CryptoMethodsTest, AnAmountReadsAsZeroWhenItsTextShowsOnlyZeros) {
    struct Case {
        const char* value;
        const char* format;
        int32_t setting;
        bool zero;
    };
    const Case cases[] = {
        {"0", "F4", 0, true},        {"0.00004", "F4", 0, true},  // too small for four decimals
        {"0.00005", "F4", 0, false},                              // rounds up to 0.0001
        {"0.0001", "F4", 0, false},  {"0.004", "F2", 0, true},   {"0.006", "F2", 0, false},
        {"0.00004", "F5", 0, false}, {"1e-300", "F2", 0, true},  {"1500", "F2", 0, false},  // 1.50K
        {"1e200", "F2", 0, false},   {"1500", "F2", 1, false},  // blanked, not zero: nothing is known of it
    };
    for (const Case& c : cases) {
        CryptoMethods::CryptoNotationSettings = c.setting;
        const std::string shown = CryptoMethods::NotationMethod(amount(c.value), c.format);
        EXPECT_EQ(CryptoMethods::readsAsZero(shown), c.zero) << c.value << " " << c.format << ": " << shown;
    }
}

TEST_F(CryptoMethodsTest, CanvasGroupChangerShowsAndHidesAGroup) {
    ElementTree tree;
    ControlGroup& group = tree.make<ControlGroup>("Test.Group");
    CryptoMethods::CanvasGroupChanger(false, group);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_FALSE(group.interactable());
    EXPECT_FALSE(group.blocksPointer());
    CryptoMethods::CanvasGroupChanger(true, group);
    EXPECT_EQ(group.alpha(), 1.0f);
    EXPECT_TRUE(group.interactable());
    EXPECT_TRUE(group.blocksPointer());
}

}  // namespace
