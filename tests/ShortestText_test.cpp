// The shortest texts, made from fmt's shortest digits in every build, against the library's to_chars
// (which the WebAssembly build lacks).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>

#include "game/base/ShortestText.h"

namespace {

// Compares shortestText with std::to_chars, first over a fixed list of awkward values, then over
// pseudo-random ones, each as a double and again narrowed to float. toCharsText supplies the
// reference text and drops the exponent's plus sign, so the two writers can be compared as plain
// strings. A last test pins a few literal outputs, which holds the exponent form without relying
// on the reference.
template <class T>
std::string toCharsText(T value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating null, so the end of the text comes from result.ptr.
    std::string out(text, result.ptr);
    // We write "1e300" where to_chars writes "1e+300".
    if (auto plus = out.find("e+"); plus != std::string::npos)
        out.erase(plus + 1, 1);
    return out;
}

TEST(ShortestText, MatchesToCharsOnTheHardCases) {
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
                            1e300,
                            1180591620717411303424.0,
                            9.999999999999999e21,
                            1e23,
                            3.4028234663852886e38,
                            16777217.0,
                            1e-7,
                            -123456.7};
    for (double v : cases) {
        EXPECT_EQ(shortestText(v), toCharsText(v)) << v;
        const auto f = static_cast<float>(v);
        // 1e300 narrows to infinity and is skipped; 5e-324 narrows to zero and is still compared.
        if (std::isfinite(f)) {
            EXPECT_EQ(shortestText(f), toCharsText(f)) << v;
        }
    }
}

TEST(ShortestText, MatchesToCharsOnRandomValues) {
    // The fixed seed repeats the same values on each run, so a mismatch can be reproduced.
    std::mt19937_64 bits(7);
    std::uniform_real_distribution<double> money(-1e6, 1e6);
    int mismatches = 0;
    for (int i = 0; i < 200000; ++i) {
        double v = 0;
        // Even rounds take 64 raw bits as a double, which reaches every exponent; odd rounds make
        // amounts in cents, 1234.567 becoming 123457 / 100 = 1234.57.
        if (i % 2 == 0) {
            const uint64_t raw = bits();
            std::memcpy(&v, &raw, sizeof v);
            if (!std::isfinite(v))
                continue;
        } else {
            v = std::round(money(bits) * 100) / 100;
        }
        // Counted rather than expected one by one, so a broken writer gives one failure instead of
        // hundreds of thousands.
        if (shortestText(v) != toCharsText(v))
            ++mismatches;
        const auto f = static_cast<float>(v);
        if (std::isfinite(f) && shortestText(f) != toCharsText(f))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ShortestText, WritesExponentsWithoutPlus) {
    EXPECT_EQ(shortestText(1e300), "1e300");
    // Only the plus is dropped: the exponent keeps its minus and its two-digit padding.
    EXPECT_EQ(shortestText(1e-7), "1e-07");
    // The float overload matters here: 0.1f widened to double would need 0.10000000149011612.
    EXPECT_EQ(shortestText(0.1f), "0.1");
}

}  // namespace
