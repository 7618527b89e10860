// Reading numbers from a command line: plain decimals only, whatever a looser reader would take.
#include "cmdline/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs one table of texts through plainDecimal() and plainCount(), which both answer a refused
// text with an empty optional, to show where the two agree and where only the decimal reader
// accepts.
TEST(CommandLineNumbers, OnlyPlainDecimalsAreTaken) {
    const struct {
        std::string text;
        std::optional<double> decimal;
        std::optional<std::uint64_t> count;
    } cases[] = {
        {"0", 0.0, 0},
        {"24", 24.0, 24},
        {"0.5", 0.5, std::nullopt},
        {"-2.25", -2.25, std::nullopt},
        {"18446744073709551615", 18446744073709551615.0, 18446744073709551615ull},
        {"18446744073709551616", 18446744073709551616.0, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"1e-300", std::nullopt, std::nullopt},
        {"1E3", std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt},
        {"5.", std::nullopt, std::nullopt},
        {".5", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"1" + std::string(400, '0'), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A 1 with 400 zeros is all digits but lies past the largest double, about 1.8e308, so it
        // is refused and does not become infinity.
        EXPECT_EQ(commandLine::plainDecimal(c.text), c.decimal);
        // 18446744073709551615 is 2^64 - 1, the largest count; one more is refused here though it
        // is still a decimal.
        EXPECT_EQ(commandLine::plainCount(c.text), c.count);
    }
}

}  // namespace
