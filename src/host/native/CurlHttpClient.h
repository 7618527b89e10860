// The native HTTP client on libcurl's multi interface. Transfers move on whenever a request in
// flight is polled, so they advance on the frame thread with no thread of ours.
#pragma once

#include <memory>
#include <string>

#include "host/Http.h"

class CurlHttpClient : public HttpClient {
public:
    // `timeoutSeconds` bounds one whole request, connection included; 0 or less means none.
    explicit CurlHttpClient(double timeoutSeconds);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::unique_ptr<HttpRequest> send(const HttpCall& call) override;

    // Waits up to `seconds` for network activity while a request is in flight, then moves the
    // transfers on; returns at once when none is. For front ends that step frames faster than
    // real time, so answers can arrive between their frames.
    void waitForActivity(double seconds);
    int inFlight() const;

    // Answers longer than this end as a failed transfer: the game asks for small records only.
    static constexpr size_t maxBodyBytes = 1 << 20;

private:
    struct Transfers;
    class Request;

    std::shared_ptr<Transfers> transfers_;
    long timeoutMs_;
};
