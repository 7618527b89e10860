// A price source on loopback for the server's tests: answers with a chosen status and body,
// optionally after a stall, and counts what it was asked.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class FakeUpstream {
public:
    FakeUpstream() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++calls_;
            lastTarget_ = request.target;
            const auto stall = stall_;
            const auto status = status_;
            const auto body = body_;
            // A stall ends early when the test is over, so shutting down never waits for it.
            closed_.wait_for(lock, stall, [this] { return closing_; });
            response.status = status;
            response.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    ~FakeUpstream() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
        }
        closed_.notify_all();
        while (!server_.is_running() && thread_.joinable() && port_ > 0) {
            std::this_thread::yield();
        }
        server_.stop();
        thread_.join();
    }

    FakeUpstream(const FakeUpstream&) = delete;
    FakeUpstream& operator=(const FakeUpstream&) = delete;

    void answer(int status, std::string body, std::chrono::milliseconds stall = {}) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        stall_ = stall;
    }

    int calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Path and query of the latest request, as sent.
    std::string lastTarget() const {
        std::lock_guard lock(mutex_);
        return lastTarget_;
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable closed_;
    bool closing_ = false;
    int calls_ = 0;
    std::string lastTarget_;
    int status_ = 404;
    std::string body_ = "{}";
    std::chrono::milliseconds stall_{};
};
