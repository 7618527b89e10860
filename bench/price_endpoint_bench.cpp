// Requests per second and p99 latency of /v2/assets/bitcoin under concurrent keep-alive clients,
// against a loopback fake source: once with the answer cached, once with a round per request.
#include "server/ServerLog.h"
#include "server/SystemServerClock.h"
#include "server/TycoonServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A source that answers at once, so the figures are the server's own.
class InstantSource {
public:
    // The port is bound before the thread starts, so baseUrl() is valid as soon as the constructor
    // returns. Listening blocks, hence the separate thread.
    InstantSource() {
        server_.Get("/v2/prices/BTC-USD/spot", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"data":{"amount":"67012.50"}})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

// One server per cache period, started on first use and left running until the program ends.
class RunningServer {
public:
    // source_ is declared first and so is already bound when its address goes into the options.
    // Port 0 lets the system pick a free port, which bind() returns; the log's sink discards its
    // text.
    explicit RunningServer(std::chrono::milliseconds cacheFor) : log_([](std::string_view) {}) {
        ServerOptions options;
        options.port = 0;
        options.webDir = std::filesystem::temp_directory_path();
        options.sources = {"coinbase"};
        options.sourceUrls = {{"coinbase", source_.baseUrl()}};
        options.cacheFor = cacheFor;
        server_ = std::make_unique<TycoonServer>(options, log_, clock_);
        port_ = server_->bind();
        if (port_ <= 0) {
            std::abort();
        }
        thread_ = std::thread([this] { server_->run(); });
    }

    int port() const { return port_; }

private:
    InstantSource source_;
    ServerLog log_;
    SystemServerClock clock_;
    std::unique_ptr<TycoonServer> server_;
    int port_ = -1;
    std::thread thread_;
};

// Benchmark threads may arrive here together; a function-local static is initialised once while
// the others wait. The object is never deleted, because destroying a std::thread that is still
// joinable ends the program.
int cachedPort() {
    static RunningServer* server = new RunningServer(5000ms);
    return server->port();
}

int uncachedPort() {
    static RunningServer* server = new RunningServer(0ms);
    return server->port();
}

// Runs once in each benchmark thread, with its own client and its own list of latencies, so the
// threads share nothing but the server.
void measure(benchmark::State& state, int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    std::vector<double> latenciesMs;
    std::int64_t failures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = client.Get("/v2/assets/bitcoin");
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        latenciesMs.push_back(took.count());
        // No answer at all and any status but 200 both count as failures; their times stay among
        // the latencies.
        failures += (!result || result->status != 200) ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    if (!latenciesMs.empty()) {
        // For 1000 samples this is index 990, for one sample index 0, so it stays inside a
        // non-empty list. nth_element puts the right value there without a full sort.
        const auto p99 = latenciesMs.begin() + static_cast<std::ptrdiff_t>(latenciesMs.size() * 99 / 100);
        std::nth_element(latenciesMs.begin(), p99, latenciesMs.end());
        // The library averages this counter over the threads, so it reports the mean of the
        // per-thread p99s, not the p99 of all requests together. The plain failures counter is
        // summed.
        state.counters["p99_ms"] = benchmark::Counter(*p99, benchmark::Counter::kAvgThreads);
    }
    state.counters["failures"] = benchmark::Counter(static_cast<double>(failures));
}

void BM_PriceEndpointCached(benchmark::State& state) {
    measure(state, cachedPort());
}
void BM_PriceEndpointRoundPerRequest(benchmark::State& state) {
    measure(state, uncachedPort());
}

// The thread count doubles from 1 to 64. Clients mostly wait on the socket, so the rate must rest
// on wall time rather than CPU time.
BENCHMARK(BM_PriceEndpointCached)->ThreadRange(1, 64)->UseRealTime();
BENCHMARK(BM_PriceEndpointRoundPerRequest)->ThreadRange(1, 64)->UseRealTime();

}  // namespace
