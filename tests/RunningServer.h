// A tycoon-server serving on a thread of its own from its making until its end, on the free
// loopback port it bound.
#pragma once

#include "server/TycoonServer.h"

#include <memory>
#include <thread>

class RunningServer {
public:
    // `log`, `clock` and `history` (the options' own history when null) must outlive the server.
    RunningServer(const ServerOptions& options, ServerLog& log, const ServerClock& clock,
                  PriceHistory* history = nullptr)
        : server_(history != nullptr ? std::make_unique<TycoonServer>(options, log, clock, *history)
                                     : std::make_unique<TycoonServer>(options, log, clock)),
          port_(server_->bind()),
          thread_([this] { server_->run(); }) {}
    ~RunningServer() {
        server_->stop();
        thread_.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    // The port bound, or -1 when binding failed.
    int port() const { return port_; }
    TycoonServer& server() { return *server_; }

private:
    std::unique_ptr<TycoonServer> server_;
    int port_;
    std::thread thread_;
};
