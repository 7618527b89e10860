// The platform's HTTP client: a request starts at once and runs on its own; the game polls the
// returned request once per frame until it is done. No callbacks and no threads reach the game.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Header lines in the order sent or received; names compare without regard to case.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What to send: a method, an address, extra headers and a body (empty for none).
struct HttpCall {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::string body;
    // The request must go on after the page that sent it closes (in the browser, a keepalive
    // fetch: at most 64 KiB of body). Native clients have no page to outlive.
    bool outlivesPage = false;
};

// How a request ended: an answer with its status, or no answer and why.
struct HttpResponse {
    int status = 0;  // 0 when no answer arrived
    std::string body;
    std::string error;    // empty for a 2xx answer; otherwise what went wrong, for the log
    HttpHeaders headers;  // the answer's headers, also for a status outside 2xx

    bool succeeded() const { return error.empty(); }
    // The first header of that name, or nothing.
    const std::string* header(std::string_view name) const;
    // An answer; one outside 2xx counts as a failure with the error "HTTP status <status>".
    static HttpResponse answer(int status, std::string body, HttpHeaders headers = {});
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
    // Starts the call. Dropping the request before it is done abandons it.
    virtual std::unique_ptr<HttpRequest> send(const HttpCall& call) = 0;
    // A GET with no body and no extra headers.
    std::unique_ptr<HttpRequest> get(const std::string& url) { return send(HttpCall{"GET", url, {}, {}}); }
};

// Case-blind header name comparison, as HTTP has it.
bool sameHeaderName(std::string_view a, std::string_view b);
