// The server's tests over loopback: options that serve a web folder of the test's own on a free
// port, a clock that moves only when told, and every log line kept. start() runs the server on
// them until the test ends.
#pragma once

#include "CapturedLog.h"
#include "RunningServer.h"
#include "WebFolder.h"
#include "server/FakeServerClock.h"

#include <gtest/gtest.h>

#include <optional>

class ServerFixture : public testing::Test {
protected:
    ServerFixture() {
        options_.port = 0;
        options_.webDir = web_.root();
    }

    // Before the fixture's members go: a test's fake sources and histories are still there while
    // the server's threads end.
    void TearDown() override { stopServer(); }

    void start(PriceHistory* history = nullptr) {
        server_.emplace(options_, log_, clock_, history);
        port_ = server_->port();
        ASSERT_GT(port_, 0);
    }
    void stopServer() { server_.reset(); }
    TycoonServer& server() { return server_->server(); }

    WebFolder web_;
    ServerOptions options_;
    CapturedLog captured_;
    ServerLog log_{[this](std::string_view line) { captured_.add(line); }};
    FakeServerClock clock_;
    std::optional<RunningServer> server_;
    int port_ = -1;
};
