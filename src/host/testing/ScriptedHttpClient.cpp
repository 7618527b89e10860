/*
 * Plays back queued HTTP outcomes without a network. Scripting calls append to a queue per method
 * and URL, and `send` takes the front one, so outcomes must be queued before the call that uses
 * them. The caller's request and the client share one `State`, through which a stalled call is
 * finished later.
 */
#include "host/testing/ScriptedHttpClient.h"

namespace {

std::string scriptKey(const std::string& method, const std::string& url) {
    return method + " " + url;
}

}  // namespace

class ScriptedHttpClient::Request : public HttpRequest {
public:
    explicit Request(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool done() override { return state_->done; }
    const HttpResponse& response() const override { return state_->response; }

private:
    std::shared_ptr<State> state_;
};

void ScriptedHttpClient::answer(const std::string& url, int status, std::string body, HttpHeaders headers,
                                const std::string& method) {
    script_[scriptKey(method, url)].push_back(
        {false, HttpResponse::answer(status, std::move(body), std::move(headers))});
}

void ScriptedHttpClient::fail(const std::string& url, std::string error) {
    script_[scriptKey("GET", url)].push_back({false, HttpResponse::failure(std::move(error))});
}

void ScriptedHttpClient::stall(const std::string& url) {
    script_[scriptKey("GET", url)].push_back({true, {}});
}

bool ScriptedHttpClient::releaseStalled(int status, std::string body) {
    while (!stalled_.empty()) {
        // The request holds the only lasting strong reference, so `lock` gives null once the
        // caller has destroyed it.
        std::shared_ptr<State> state = stalled_.front().lock();
        stalled_.pop_front();
        if (!state)
            continue;  // its caller gave up on it
        // Moving `body` inside the loop is sound because this path returns at once; skipped
        // entries never touch it.
        state->response = HttpResponse::answer(status, std::move(body));
        state->done = true;
        return true;
    }
    return false;
}

std::unique_ptr<HttpRequest> ScriptedHttpClient::send(const HttpCall& call) {
    const std::string& url = call.url;
    requested_.push_back(url);
    calls_.push_back(call);
    auto state = std::make_shared<State>();
    auto queued = script_.find(scriptKey(call.method, url));
    // A used-up queue stays in the map empty, so finding the key is not enough: `front` on an
    // empty deque is undefined.
    if (queued == script_.end() || queued->second.empty()) {
        std::optional<HttpResponse> standing = standingAnswer ? standingAnswer(url) : std::nullopt;
        state->response = standing ? std::move(*standing) : HttpResponse::failure("no connection");
        state->done = true;
    } else {
        // Moved out first, since `pop_front` destroys the element.
        Outcome outcome = std::move(queued->second.front());
        queued->second.pop_front();
        if (outcome.stalled) {
            stalled_.push_back(state);
        } else {
            state->response = std::move(outcome.response);
            state->done = true;
        }
    }
    return std::make_unique<Request>(std::move(state));
}
