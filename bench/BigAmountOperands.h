// The operands of the BigAmount benchmarks, drawn exactly as bench/bigamount_vs_break_infinity.mjs
// draws them for break_infinity.js, so both libraries run the same data: splitmix64 from seed 1,
// eight draws per value.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct BenchAmount {
    double mantissa;  // 1 <= mantissa < 10
    int exponent;     // -300 .. 300
};

struct BenchOperands {
    static constexpr size_t kCount = size_t{1} << 20;  // about a million, a power of two for the index mask
    std::vector<BenchAmount> x, y, z;
    std::vector<double> plain;  // non-integer doubles m x 2^k, k in -60 .. 40

    BenchOperands() {
        uint64_t state = 1;
        auto next = [&state] {
            state += 0x9E3779B97F4A7C15ull;
            uint64_t r = state;
            r = (r ^ (r >> 30)) * 0xBF58476D1CE4E5B9ull;
            r = (r ^ (r >> 27)) * 0x94D049BB133111EBull;
            return r ^ (r >> 31);
        };
        auto mantissa = [&next] { return 1.0 + 9.0 * (static_cast<double>(next() >> 11) * 0x1p-53); };
        auto exponent = [&next] { return -300 + static_cast<int>(next() % 601); };
        for (size_t i = 0; i < kCount; ++i) {
            for (std::vector<BenchAmount>* list : {&x, &y, &z}) {
                const double m = mantissa();
                list->push_back({m, exponent()});
            }
            const double m = mantissa();
            plain.push_back(std::ldexp(m, -60 + static_cast<int>(next() % 101)));
        }
    }
};
