// The printf-only shortest texts (the WebAssembly build's way) against the library's to_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "game/base/ShortestText.h"

namespace {

template <class T>
std::string toCharsText(T value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

TEST(ShortestText, PrintfFormMatchesToCharsOnTheHardCases) {
    // Ties between fixed and scientific length, whole numbers past the digits, tiny and huge.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            100.0,
                            1e5,
                            0.1,
                            0.001,
                            1e-5,
                            123456789012.0,
                            1e22,
                            1e21,
                            -2.5,
                            5e-324,
                            1.7976931348623157e308,
                            116.0,
                            2.0 / 3,
                            1e16,
                            1e17,
                            12345678901234567890.0,
                            0.3,
                            1e-4,
                            1234.5,
                            1e300};
    for (double v : cases) {
        EXPECT_EQ(printfShortestText(v), toCharsText(v)) << v;
        const auto f = static_cast<float>(v);
        if (std::isfinite(f)) {
            EXPECT_EQ(printfShortestText(f), toCharsText(f)) << v;
        }
    }
}

TEST(ShortestText, PrintfFormMatchesToCharsOnRandomValues) {
    std::mt19937_64 bits(7);
    std::uniform_real_distribution<double> money(-1e6, 1e6);
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        double v = 0;
        if (i % 2 == 0) {
            const uint64_t raw = bits();
            std::memcpy(&v, &raw, sizeof v);
            if (!std::isfinite(v))
                continue;
        } else {
            v = std::round(money(bits) * 100) / 100;
        }
        if (printfShortestText(v) != toCharsText(v))
            ++mismatches;
        const auto f = static_cast<float>(v);
        if (std::isfinite(f) && printfShortestText(f) != toCharsText(f))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ShortestText, WritesExponentsWithoutPlus) {
    EXPECT_EQ(shortestText(1e300), "1e300");
    EXPECT_EQ(shortestText(1e-7), "1e-07");
    EXPECT_EQ(shortestText(0.1f), "0.1");
}

}  // namespace
