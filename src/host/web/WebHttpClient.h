// HTTP calls by the browser's fetch. The page collects the answers as they arrive and hands them
// over at the start of the next frame, so a request never completes in the middle of one.
#pragma once

#include "host/Http.h"

class WebHttpClient : public HttpClient {
public:
    explicit WebHttpClient(double timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}
    std::unique_ptr<HttpRequest> send(const HttpCall& call) override;

private:
    double timeoutSeconds_;
};
