// Cost of the texts written every frame: the notations and the fixed-point text, at a few sizes,
// and of the decimal-exact conversions from and to double they rest on.
#include <benchmark/benchmark.h>

#include <string>

#include "game/base/BigAmount.h"
#include "game/base/CryptoMethods.h"

namespace {

// The argument is the exponent of ten: 2 is written in full, 7 and 50 get a suffix, 130 the e form.
BigAmount amountOfSize(int64_t exponent) {
    return BigAmount::fromParts(1.2345678, exponent);
}

void BM_NotationMethod(benchmark::State& state) {
    const BigAmount x = amountOfSize(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CryptoMethods::NotationMethod(x, "F2"));
}
BENCHMARK(BM_NotationMethod)->Arg(2)->Arg(7)->Arg(50)->Arg(130);

void BM_EnergyWatt(benchmark::State& state) {
    const BigAmount x = amountOfSize(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CryptoMethods::EnergyWatt(x, "F0"));
}
BENCHMARK(BM_EnergyWatt)->Arg(2)->Arg(7)->Arg(40)->Arg(130);

// toFixed writes every integer digit, so its cost grows with the exponent.
void BM_ToFixed(benchmark::State& state) {
    const BigAmount x = amountOfSize(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(x.toFixed(2));
}
BENCHMARK(BM_ToFixed)->Arg(-3)->Arg(2)->Arg(20)->Arg(300)->Arg(1000);

// An integer takes one exact division; a fraction goes through its shortest digits.
void BM_FromDouble(benchmark::State& state) {
    double value = state.range(0) == 0 ? 116.0 : 0.016666;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(BigAmount(value));
    }
}
BENCHMARK(BM_FromDouble)->Arg(0)->Arg(1);

void BM_ToDouble(benchmark::State& state) {
    const BigAmount x = amountOfSize(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(x.toDouble());
}
BENCHMARK(BM_ToDouble)->Arg(2)->Arg(50);

}  // namespace
