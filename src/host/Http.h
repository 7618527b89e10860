// The platform's HTTP client: a GET starts at once and runs on its own; the game polls the returned
// request once per frame until it is done. No callbacks and no threads reach the game.
#pragma once

#include <memory>
#include <string>

// How a request ended: an answer with its status, or no answer and why.
struct HttpResponse {
    int status = 0;  // 0 when no answer arrived
    std::string body;
    std::string error;  // empty for a 2xx answer; otherwise what went wrong, for the log

    bool succeeded() const { return error.empty(); }
    // An answer; one outside 2xx counts as a failure with the error "HTTP status <status>".
    static HttpResponse answer(int status, std::string body);
    // No answer: no connection, a time-out, a broken transfer.
    static HttpResponse failure(std::string error);
};

class HttpRequest {
public:
    virtual ~HttpRequest() = default;
    // True once the request has ended. Asking lets a client that polls (libcurl) move its
    // transfers on, so a caller asks once per frame.
    virtual bool done() = 0;
    // Only meaningful once done.
    virtual const HttpResponse& response() const = 0;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts a GET with no body and no extra headers. Dropping the request before it is done
    // abandons it.
    virtual std::unique_ptr<HttpRequest> get(const std::string& url) = 0;
};
