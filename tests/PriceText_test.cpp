// The price text the server hands the game must always parse as a positive finite decimal.
#include "server/PriceText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Runs the price text both ways: isPositiveDecimal judges texts, and fromNumber turns doubles into
// texts or refuses them. The text cases are a parameter table in which each row pairs a text with
// the expected verdict, so a new case needs only a new row. The number cases compare exact
// strings, because the notation matters as much as the value.
struct TextCase {
    std::string text;
    bool valid;

    // GoogleTest finds this by argument type to print a parameter. The cut at 20 characters keeps
    // the 400-digit row short.
    friend void PrintTo(const TextCase& c, std::ostream* out) { *out << '"' << c.text.substr(0, 20) << '"'; }
};

class PriceTextCheck : public testing::TestWithParam<TextCase> {};

TEST_P(PriceTextCheck, AcceptsOnlyPlainPositiveDecimals) {
    EXPECT_EQ(PriceText::isPositiveDecimal(GetParam().text), GetParam().valid)
        << '"' << GetParam().text << '"';
}

// The 400 nines are plain digits but lie beyond the largest double, about 1.8e308, so they fail on
// finiteness, not on form.
INSTANTIATE_TEST_SUITE_P(Texts, PriceTextCheck,
                         testing::Values(TextCase{"67012.50", true}, TextCase{"0.5", true},
                                         TextCase{"100000", true}, TextCase{"67000.10000", true},
                                         TextCase{"0.00000001", true}, TextCase{"", false},
                                         TextCase{"0", false}, TextCase{"0.000", false},
                                         TextCase{"-5", false}, TextCase{"+5", false}, TextCase{"1e5", false},
                                         TextCase{"nan", false}, TextCase{"inf", false},
                                         TextCase{" 5", false}, TextCase{"5 ", false}, TextCase{"5.", false},
                                         TextCase{".5", false}, TextCase{"1.2.3", false},
                                         TextCase{"1,000", false}, TextCase{"0x10", false},
                                         TextCase{std::string(400, '9'), false}));

TEST(PriceTextFromNumber, WritesFixedPointThatReadsBackTheSame) {
    EXPECT_EQ(PriceText::fromNumber(67000), "67000");  // never "6.7e+04"
    EXPECT_EQ(PriceText::fromNumber(100000), "100000");
    EXPECT_EQ(PriceText::fromNumber(67012.5), "67012.5");
    EXPECT_EQ(PriceText::fromNumber(0.5), "0.5");
    EXPECT_EQ(std::stod(*PriceText::fromNumber(64321.123456789)), 64321.123456789);
}

TEST(PriceTextFromNumber, RefusesWhatIsNoPrice) {
    // NaN compares false with everything, so a lone "value <= 0" test would let it through. 1e-300
    // and 1e300 are positive and finite, yet must be refused too.
    for (const double value : {0.0, -1.0, -0.0, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1e-300, 1e300}) {
        EXPECT_FALSE(PriceText::fromNumber(value).has_value()) << value;
    }
}

}  // namespace
