// BigAmount's own cost: the four-operation loop ((x + z) * y) / x > y over about a million random
// amounts (mantissa 1-10, exponent -300..300), the same loop on plain doubles, and the conversions
// to and from double. bench/bigamount_vs_break_infinity.mjs runs the same data through
// break_infinity.js and prints the ratios.
#include <benchmark/benchmark.h>

#include "BigAmountOperands.h"
#include "game/base/BigAmount.h"

namespace {

// Drawn on the first call and then shared. The benchmarks fetch it before their timed loop, so the
// drawing is not counted.
const BenchOperands& operands() {
    static const BenchOperands data;
    return data;
}

// Index i holds the same numbers as index i of the operands, already converted, so the loops over
// it time no construction from parts.
struct Amounts {
    std::vector<BigAmount> x, y, z;
    Amounts() {
        const BenchOperands& data = operands();
        for (size_t i = 0; i < BenchOperands::kCount; ++i) {
            x.push_back(BigAmount::fromParts(data.x[i].mantissa, data.x[i].exponent));
            y.push_back(BigAmount::fromParts(data.y[i].mantissa, data.y[i].exponent));
            z.push_back(BigAmount::fromParts(data.z[i].mantissa, data.z[i].exponent));
        }
    }
};

const Amounts& amounts() {
    static const Amounts data;
    return data;
}

// Wraps an index without a division, which works only for a power of two: 1048575 + 1 = 1048576,
// and 1048576 & 1048575 = 0.
constexpr size_t kMask = BenchOperands::kCount - 1;

void BM_FourOperations(benchmark::State& state) {
    const Amounts& a = amounts();
    size_t i = 0;
    int count = 0;
    for (auto _ : state) {
        // Every comparison feeds count, so one DoNotOptimize after the loop keeps the work alive.
        // With x = 2, z = 1, y = 4 it is 12 / 2 = 6 > 4, which adds 1.
        count += ((a.x[i] + a.z[i]) * a.y[i]) / a.x[i] > a.y[i];
        i = (i + 1) & kMask;
    }
    benchmark::DoNotOptimize(count);
}

void BM_FourOperationsPlainDouble(benchmark::State& state) {
    const std::vector<double>& d = operands().plain;
    size_t i = 0;
    int count = 0;
    for (auto _ : state) {
        // Each index is masked separately, so at the last element y and z come from elements 0 and
        // 1.
        const double x = d[i], y = d[(i + 1) & kMask], z = d[(i + 2) & kMask];
        count += ((x + z) * y) / x > y;
        i = (i + 1) & kMask;
    }
    benchmark::DoNotOptimize(count);
}

void BM_ToDouble(benchmark::State& state) {
    const Amounts& a = amounts();
    size_t i = 0;
    double sum = 0;
    for (auto _ : state) {
        sum += a.x[i].toDouble();
        i = (i + 1) & kMask;
    }
    benchmark::DoNotOptimize(sum);
}

void BM_FromDouble(benchmark::State& state) {
    const std::vector<double>& d = operands().plain;
    size_t i = 0;
    for (auto _ : state) {
        BigAmount made(d[i]);
        // Nothing is summed here, so each value must be marked as used inside the loop.
        benchmark::DoNotOptimize(made);
        i = (i + 1) & kMask;
    }
}

void BM_FromInt(benchmark::State& state) {
    uint32_t n = 1;
    for (auto _ : state) {
        // The shift keeps the value within a non-negative int32_t: n = 1 gives 0, the next n =
        // 1103527590 gives 551763795.
        BigAmount made(static_cast<int32_t>(n >> 1));
        benchmark::DoNotOptimize(made);
        n = n * 1103515245u + 12345u;
    }
}

}  // namespace

BENCHMARK(BM_FourOperations);
BENCHMARK(BM_FourOperationsPlainDouble);
BENCHMARK(BM_ToDouble);
BENCHMARK(BM_FromDouble);
BENCHMARK(BM_FromInt);
