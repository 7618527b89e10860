// The simulator's speed in simulated seconds per real second: a greedy game of ten simulated
// minutes (36,000 frames, a strategy act each second, a sample and soak check each minute), and
// the idle one beside it, whose strategy costs nothing after the first second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "cli/sim/Simulator.h"

namespace {

void runSimulated(benchmark::State& state, const char* strategy) {
    constexpr double minutes = 10;
    SimulatorOptions options;
    options.strategy = strategy;
    options.hours = minutes / 60;
    options.progress = false;
    options.outDir = (std::filesystem::temp_directory_path() / "simulate_bench").string();
    for (auto _ : state) {
        Simulator simulator(options);
        std::ostringstream err;
        if (simulator.run(err) != 0)
            state.SkipWithError(err.str().c_str());
    }
    state.counters["simulated_s_per_s"] = benchmark::Counter(
        minutes * 60 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SimulateGreedy(benchmark::State& state) {
    runSimulated(state, "greedy");
}
BENCHMARK(BM_SimulateGreedy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimulateIdle(benchmark::State& state) {
    runSimulated(state, "idle");
}
BENCHMARK(BM_SimulateIdle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
