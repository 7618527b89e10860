/*
 * Turns the four sync calls into HTTP requests and their responses into SyncAnswer values.
 * HttpSyncService chooses method, headers and body, and wraps the request in an HttpSyncCall.
 * Polling done() converts the finished response once, through syncAnswerOf(), and keeps the
 * result. There the status gives a first outcome and the JSON body is checked next, which can
 * still turn a success into Unreachable.
 */
#include "game/sync/HttpSyncService.h"

#include <nlohmann/json.hpp>

#include "host/Http.h"

namespace {

class HttpSyncCall : public SyncCall {
public:
    explicit HttpSyncCall(std::unique_ptr<HttpRequest> request) : request_(std::move(request)) {}

    bool done() override {
        // Tested first because request_ is null once the answer has been taken.
        if (finished_)
            return true;
        if (!request_->done())
            return false;
        const HttpResponse& response = request_->response();
        // The response belongs to the request, so the answer is built before request_ is reset.
        answer_ = syncAnswerOf(response.status, response.body, response.status == 0 ? response.error : "");
        finished_ = true;
        request_.reset();
        return true;
    }
    const SyncAnswer& answer() const override { return answer_; }

private:
    std::unique_ptr<HttpRequest> request_;
    SyncAnswer answer_;
    bool finished_ = false;
};

SyncAnswer::Outcome outcomeOfStatus(int status) {
    using O = SyncAnswer::Outcome;
    if (status >= 200 && status < 300)
        return O::Done;
    switch (status) {
        case 404:
            return O::Missing;
        case 409:
            return O::Stale;
        case 408:
        case 429:
            return O::Unreachable;
        // Status 0 means that no response came. So 0 and 503 are retried, while 403 is refused,
        // and so is a redirect such as 302.
        default:
            return status >= 500 || status == 0 ? O::Unreachable : O::Refused;
    }
}

}  // namespace

SyncAnswer syncAnswerOf(int status, const std::string& body, const std::string& transportError) {
    SyncAnswer answer;
    answer.outcome = outcomeOfStatus(status);
    if (status == 0) {
        answer.error = transportError.empty() ? "no connection" : transportError;
        return answer;
    }
    // With exceptions turned off, a body that is not JSON gives a discarded value, for which
    // is_object() is false.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    const bool object = json.is_object();
    if (object && json.contains("error") && json["error"].is_string())
        answer.error = json["error"].get<std::string>();
    else if (answer.outcome != SyncAnswer::Outcome::Done)
        answer.error = "HTTP status " + std::to_string(status);
    // Stale goes on because its body carries the latest version; other failures need only the
    // error text.
    if (answer.outcome != SyncAnswer::Outcome::Done && answer.outcome != SyncAnswer::Outcome::Stale)
        return answer;
    // Has to come before the version check, which would turn an empty body into Unreachable.
    if (status == 204)
        return answer;  // forgotten: nothing to read
    const auto number = [&](const char* name) -> std::optional<int64_t> {
        if (object && json.contains(name) && json[name].is_number_integer())
            return json[name].get<int64_t>();
        return std::nullopt;
    };
    const auto version = number("version");
    // Holds for Stale too: a 409 without a version of at least 1 becomes Unreachable.
    if (!version || *version < 1) {
        // An answer of another shape is no answer: a front or a portal that answered in the
        // server's place. Tried again, never taken as a game.
        answer.outcome = SyncAnswer::Outcome::Unreachable;
        answer.error = "the sync answer does not read";
        return answer;
    }
    answer.version = *version;
    // The server's time is in milliseconds: 1500 becomes 1500000 microseconds.
    if (const auto received = number("receivedAt"))
        answer.receivedAt = DateTime::fromUnixMicros(*received * 1000);
    // A version was found, so the body is known to be an object here.
    if (json.contains("code") && json["code"].is_string())
        answer.code = json["code"].get<std::string>();
    if (json.contains("save") && json["save"].is_string())
        answer.save = json["save"].get<std::string>();
    return answer;
}

std::unique_ptr<SyncCall> HttpSyncService::create(const std::string& save) {
    return std::make_unique<HttpSyncCall>(http_.send(HttpCall{"POST", url_, {}, save}));
}

std::unique_ptr<SyncCall> HttpSyncService::read(const std::string& code) {
    return std::make_unique<HttpSyncCall>(http_.send(HttpCall{"GET", url_, {{codeHeader, code}}, {}}));
}

std::unique_ptr<SyncCall> HttpSyncService::write(const std::string& code, int64_t baseVersion,
                                                 const std::string& save, bool outlivesPage) {
    // The quotes are part of the header's value, as HTTP entity tags require: base version 7 is
    // sent as "7" with its quotes.
    HttpCall call{
        "PUT", url_, {{codeHeader, code}, {"If-Match", "\"" + std::to_string(baseVersion) + "\""}}, save};
    call.outlivesPage = outlivesPage;
    return std::make_unique<HttpSyncCall>(http_.send(call));
}

std::unique_ptr<SyncCall> HttpSyncService::forget(const std::string& code) {
    return std::make_unique<HttpSyncCall>(http_.send(HttpCall{"DELETE", url_, {{codeHeader, code}}, {}}));
}
