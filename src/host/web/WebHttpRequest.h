// One fetch in flight on the page, known by its number; dropping it abandons the fetch.
#pragma once

#include "host/Http.h"

class WebHttpRequest : public HttpRequest {
public:
    explicit WebHttpRequest(int id) : id_(id) {}
    ~WebHttpRequest() override;
    WebHttpRequest(const WebHttpRequest&) = delete;
    WebHttpRequest& operator=(const WebHttpRequest&) = delete;

    bool done() override;
    const HttpResponse& response() const override { return response_; }

private:
    int id_;
    bool done_ = false;
    HttpResponse response_;
};
