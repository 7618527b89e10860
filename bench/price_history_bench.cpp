// Reading the price history's SQLite store: a month at h1 (the longest range a chart asks) and a
// day at m1, over a month of one price every 5 s (the default cache period), the file filled once
// through the store itself.
#include "server/FakeServerClock.h"
#include "server/ServerLog.h"
#include "server/SqlitePriceHistory.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t periodMs = 5000;
constexpr std::int64_t monthMs = 30LL * 24 * 60 * 60 * 1000;

class FilledHistory {
public:
    FilledHistory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tycoon-history-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        store_ = std::make_unique<SqlitePriceHistory>(
            folder_ / "history.sqlite", std::chrono::milliseconds(periodMs), 31 * 24h, log_, clock_);
        for (std::int64_t t = 0; t < monthMs; t += periodMs) {
            // Cents that wander, so the averages are not all one value.
            const std::int64_t cents = 6'000'000 + (t / periodMs * 7919) % 1'000'000;
            const std::string price =
                std::to_string(cents / 100) + "." + std::to_string(100 + cents % 100).substr(1);
            if (!store_->record(PriceQuote{price, "coinbase", FakeServerClock::startUnixMs + t})) {
                std::abort();
            }
        }
        clock_.advance(std::chrono::milliseconds(monthMs));
    }
    ~FilledHistory() {
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    SqlitePriceHistory& store() { return *store_; }
    std::int64_t nowMs() const { return clock_.unixMs(); }

private:
    std::filesystem::path folder_;
    ServerLog log_{[](std::string_view) {}};
    FakeServerClock clock_;
    std::unique_ptr<SqlitePriceHistory> store_;
};

FilledHistory& history() {
    static FilledHistory* filled = new FilledHistory;
    return *filled;
}

// Ends a few seconds past a minute, as a range ending "now" does, so the partial minutes count too.
void measure(benchmark::State& state, std::int64_t spanMs, std::int64_t stepMs) {
    auto& filled = history();
    const std::int64_t end = filled.nowMs() - 17'000;
    std::size_t points = 0;
    for (auto _ : state) {
        const auto answer = filled.store().averages(end - spanMs, end, stepMs);
        if (!answer) {
            state.SkipWithError("the history cannot be read");
            return;
        }
        points = answer->size();
        benchmark::DoNotOptimize(answer->data());
    }
    state.counters["points"] = static_cast<double>(points);
}

void BM_HistoryMonthAtH1(benchmark::State& state) {
    measure(state, monthMs - 60 * 60 * 1000, 60 * 60 * 1000);
}
void BM_HistoryDayAtM1(benchmark::State& state) {
    measure(state, 24 * 60 * 60 * 1000, 60 * 1000);
}

BENCHMARK(BM_HistoryMonthAtH1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryDayAtM1)->Unit(benchmark::kMillisecond);

}  // namespace
