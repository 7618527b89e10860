// tycoon-server: serves the web build's folder and the Bitcoin price endpoint the game asks.
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SystemServerClock.h"
#include "server/TycoonServer.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

// SIGINT and SIGTERM are taken by one thread with sigtimedwait, so stopping runs outside a signal
// handler. They must be blocked before the server starts its threads, which inherit the mask.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

void waitForStop(const sigset_t& signals, const std::atomic<bool>& serving, TycoonServer& server) {
    const timespec tick{0, 200'000'000};
    while (serving) {
        if (sigtimedwait(&signals, nullptr, &tick) > 0) {
            server.stop();
            return;
        }
    }
}

// Every open connection is a descriptor: take the hard limit, so the connection caps bite first.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = ServerOptions::parse(args);
    if (parsed.help) {
        std::cout << ServerOptions::usage();
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "tycoon-server: " << parsed.error << "\nTry 'tycoon-server --help'.\n";
        return 2;
    }
    const ServerOptions& options = *parsed.options;
    std::error_code error;
    if (!std::filesystem::is_directory(options.webDir, error)) {
        std::cerr << "tycoon-server: --web: '" << options.webDir.string() << "' is not a folder\n";
        return 2;
    }

    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client that hangs up mid-answer must not end the server, nor a file-size limit
    // (ulimit -f) the history's growth: the write fails as on a full disk, is logged, and the
    // price is answered all the same.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    raiseDescriptorLimit();
    ServerLog log;
    const SystemServerClock clock;
    std::unique_ptr<TycoonServer> made;
    try {
        made = std::make_unique<TycoonServer>(options, log, clock);
    } catch (const std::runtime_error& refused) {
        std::cerr << "tycoon-server: " << refused.what() << "\n";
        return 1;
    }
    TycoonServer& server = *made;
    if (server.bind() < 0) {
        std::cerr << "tycoon-server: cannot listen on " << options.host << " port " << options.port << "\n";
        return 1;
    }
    std::string shown = options.webDir.string();
    if (!shown.ends_with('/')) {
        shown += '/';
    }
    std::cout << "tycoon-server: serving " << shown << " at " << server.address() << std::endl;

    std::atomic<bool> serving{true};
    std::thread stopper(waitForStop, std::cref(signals), std::cref(serving), std::ref(server));
    const bool served = server.run();
    serving = false;
    stopper.join();
    log.info("stopped");
    return served ? 0 : 1;
}
