// An HTTP client for tests and the headless runner: answers come from a script, nothing touches the
// network. A scripted answer for a method and URL is used by the next call of both (GET unless
// named); an unscripted call fails with "no connection".
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Http.h"

class ScriptedHttpClient : public HttpClient {
public:
    // The next `method` call of `url` answers with this status, body and headers.
    void answer(const std::string& url, int status, std::string body, HttpHeaders headers = {},
                const std::string& method = "GET");
    // The next GET of `url` gets no answer and ends with this error text.
    void fail(const std::string& url, std::string error);
    // The next GET of `url` stays in flight until `releaseStalled`.
    void stall(const std::string& url);
    // Ends the oldest stalled request still in flight with this answer; false when there is none.
    bool releaseStalled(int status, std::string body);

    // Answers a GET that the script has no answer for (nothing: "no connection"); the simulator
    // answers the price with the one in force at the moment of asking.
    std::function<std::optional<HttpResponse>(const std::string& url)> standingAnswer;

    // Every URL asked for, in order, and every call whole (method, headers, body).
    const std::vector<std::string>& requested() const { return requested_; }
    const std::vector<HttpCall>& calls() const { return calls_; }

    std::unique_ptr<HttpRequest> send(const HttpCall& call) override;

private:
    struct Outcome {
        bool stalled;
        HttpResponse response;
    };
    struct State {
        bool done = false;
        HttpResponse response;
    };
    class Request;

    std::map<std::string, std::deque<Outcome>> script_;
    std::deque<std::weak_ptr<State>> stalled_;
    std::vector<std::string> requested_;
    std::vector<HttpCall> calls_;
};
