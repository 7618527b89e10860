// One fetch in flight on the page, known by its number; dropping it abandons the fetch.
#pragma once

#include "host/Http.h"

class WebHttpRequest : public HttpRequest {
public:
    // `handOvers`: the page's count of answers handed over when the request started.
    WebHttpRequest(int handOvers, int id) : id_(id), handOversSeen_(handOvers) {}
    ~WebHttpRequest() override;
    WebHttpRequest(const WebHttpRequest&) = delete;
    WebHttpRequest& operator=(const WebHttpRequest&) = delete;

    bool done() override;
    const HttpResponse& response() const override { return response_; }

private:
    int id_;
    int handOversSeen_;
    bool done_ = false;
    HttpResponse response_;
};
