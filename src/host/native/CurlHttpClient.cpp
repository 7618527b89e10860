/*
 * Runs HTTP calls on one libcurl multi handle. send() makes a Request, which adds its easy handle
 * to the shared Transfers, and pumps once; after that, done() on an unfinished request pumps the
 * transfers of all of them. pump() gives a finished transfer's result to its Request, whose
 * finish() turns what the receive callbacks gathered into an HttpResponse. The handles and the
 * inFlight count have no lock, so the client and its requests must be used from one thread.
 */
#include "host/native/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

// The multi handle and the number of transfers on it; shared with the requests so that one
// outliving the client can still detach itself.
struct CurlHttpClient::Transfers {
    CURLM* multi = nullptr;
    int inFlight = 0;

    Transfers() : multi(curl_multi_init()) {}
    ~Transfers() {
        if (multi)
            curl_multi_cleanup(multi);
    }
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;

    // Moves every transfer on and ends the finished ones.
    void pump();
};

// Curl is given this object's address for its callbacks, so a Request must stay where it was made.
// `attached_` is true exactly while the easy handle is on the multi handle and counted in
// inFlight.
class CurlHttpClient::Request : public HttpRequest {
public:
    Request(std::shared_ptr<Transfers> transfers, const HttpCall& call, long timeoutMs);
    ~Request() override;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    bool done() override {
        if (!done_)
            transfers_->pump();
        return done_;
    }
    const HttpResponse& response() const override { return response_; }

    void finish(CURLcode result);

private:
    // Static because curl calls plain function pointers; `self` is the Request set as the
    // callback's data.
    static size_t receive(char* data, size_t size, size_t count, void* self);
    static size_t receiveHeader(char* data, size_t size, size_t count, void* self);
    void detach();

    std::shared_ptr<Transfers> transfers_;
    CURL* easy_ = nullptr;
    bool attached_ = false;
    bool done_ = false;
    // Set when a callback stops the transfer itself, as curl would report that only as a write
    // error.
    bool tooLarge_ = false;
    std::string body_;
    std::string sent_;  // curl reads the body from here while the transfer runs
    curl_slist* sentHeaders_ = nullptr;
    HttpHeaders headers_;
    // Counts the bytes of every head received, including those whose lines were cleared from
    // `headers_`.
    size_t headerBytes_ = 0;
    char errorText_[CURL_ERROR_SIZE] = {};
    HttpResponse response_;
};

CurlHttpClient::Request::Request(std::shared_ptr<Transfers> transfers, const HttpCall& call, long timeoutMs)
    : transfers_(std::move(transfers)), sent_(call.body) {
    easy_ = transfers_->multi ? curl_easy_init() : nullptr;
    // A request that cannot start is born done, so the caller still gets an object to poll and
    // finds the failure in its response.
    if (!easy_) {
        response_ = HttpResponse::failure("cannot start an HTTP request");
        done_ = true;
        return;
    }
    // Redirects are not followed, as is curl's default: a 301 comes back as an answer with the
    // error "HTTP status 301".
    curl_easy_setopt(easy_, CURLOPT_URL, call.url.c_str());
    if (call.method == "GET") {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else if (call.method == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    }
    if (!sent_.empty() || (call.method != "GET" && call.method != "HEAD")) {
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, sent_.data());
        // The explicit size lets a body contain zero bytes; without it curl would measure the text
        // up to the first one.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent_.size()));
    }
    // An empty "Expect:" keeps curl from waiting a second for a 100 Continue before a large body.
    sentHeaders_ = curl_slist_append(sentHeaders_, "Expect:");
    for (const auto& [name, value] : call.headers)
        sentHeaders_ = curl_slist_append(sentHeaders_, (name + ": " + value).c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, sentHeaders_);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Request::receiveHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for time-outs, which would reach the whole process.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Request::receive);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    if (curl_multi_add_handle(transfers_->multi, easy_) != CURLM_OK) {
        response_ = HttpResponse::failure("cannot start an HTTP request");
        done_ = true;
        return;
    }
    // Set only once the handle was added, so detach() never lowers the count for a request that
    // was not counted.
    attached_ = true;
    ++transfers_->inFlight;
}

// Also abandons a running transfer. The easy handle leaves the multi handle before it is freed,
// and the header list goes last because the easy handle refers to it.
CurlHttpClient::Request::~Request() {
    detach();
    if (easy_)
        curl_easy_cleanup(easy_);
    curl_slist_free_all(sentHeaders_);
}

void CurlHttpClient::Request::detach() {
    // finish() detaches and the destructor does so again; this makes the second call do nothing.
    if (!attached_)
        return;
    curl_multi_remove_handle(transfers_->multi, easy_);
    attached_ = false;
    --transfers_->inFlight;
}

size_t CurlHttpClient::Request::receive(char* data, size_t size, size_t count, void* self) {
    auto& request = *static_cast<Request*>(self);
    const size_t bytes = size * count;
    // A body of exactly 1048576 bytes passes. With 1048000 held, a piece of 1000 would make
    // 1049000, so it is refused whole.
    if (request.body_.size() + bytes > maxBodyBytes) {
        request.tooLarge_ = true;
        return 0;  // curl ends the transfer
    }
    request.body_.append(data, bytes);
    return bytes;
}

size_t CurlHttpClient::Request::receiveHeader(char* data, size_t size, size_t count, void* self) {
    auto& request = *static_cast<Request*>(self);
    const size_t bytes = size * count;
    request.headerBytes_ += bytes;
    if (request.headerBytes_ > maxBodyBytes) {
        request.tooLarge_ = true;
        return 0;
    }
    std::string_view line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        request.headers_.clear();  // a new answer's head (after a 100 Continue): only the last counts
        return bytes;
    }
    // "Content-Type: text/html" is stored as "Content-Type" and "text/html". The blank line that
    // ends a head has no colon and is skipped, but its bytes are still reported as taken, since a
    // smaller count would end the transfer.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return bytes;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    request.headers_.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return bytes;
}

void CurlHttpClient::Request::finish(CURLcode result) {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    detach();
    done_ = true;
    // The size limit is checked first because curl's result then names only the refused write. A
    // transfer that broke off is a failure even if a status had arrived, and its partial body is
    // not handed on.
    if (tooLarge_) {
        response_ = HttpResponse::failure("answer longer than " + std::to_string(maxBodyBytes) + " bytes");
    } else if (result != CURLE_OK) {
        response_ = HttpResponse::failure(errorText_[0] ? errorText_ : curl_easy_strerror(result));
    } else if (status == 0) {
        response_ = HttpResponse::failure("no HTTP answer");
    } else {
        response_ = HttpResponse::answer(static_cast<int>(status), std::move(body_), std::move(headers_));
    }
}

void CurlHttpClient::Transfers::pump() {
    if (inFlight == 0)
        return;
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message dies with the handle's removal: copy what we need first.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        // The owner is still alive here: its destructor removes the handle from the multi handle,
        // and curl drops that handle's waiting messages with it.
        static_cast<Request*>(static_cast<void*>(owner))->finish(result);
    }
}

// Curl takes 0 as no limit, so a tiny time-out is raised to 1 ms: 0.0001 s rounds to 0 and becomes
// 1. The cap of 86400 s gives 86400000 ms, which fits a 32-bit long. NaN and infinity mean no
// limit.
CurlHttpClient::CurlHttpClient(double timeoutSeconds)
    : timeoutMs_(timeoutSeconds > 0 && std::isfinite(timeoutSeconds)
                     ? std::max(1L, std::lround(std::min(timeoutSeconds, 86400.0) * 1000.0))
                     : 0L) {
    static std::once_flag initialised;
    // Must run before Transfers is made below, as curl's global set-up comes ahead of its other
    // calls.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    transfers_ = std::make_shared<Transfers>();
}

CurlHttpClient::~CurlHttpClient() = default;

std::unique_ptr<HttpRequest> CurlHttpClient::send(const HttpCall& call) {
    auto request = std::make_unique<Request>(transfers_, call, timeoutMs_);
    transfers_->pump();  // sends it now rather than at the next poll
    return request;
}

void CurlHttpClient::waitForActivity(double seconds) {
    if (transfers_->inFlight == 0)
        return;
    // 0.016 s waits up to 16 ms, and anything above 60 s waits at most 60000 ms. Zero, negative or
    // NaN only looks for activity without waiting.
    const int ms = seconds > 0 ? static_cast<int>(std::lround(std::min(seconds, 60.0) * 1000.0)) : 0;
    curl_multi_poll(transfers_->multi, nullptr, 0, ms, nullptr);
    transfers_->pump();
}

int CurlHttpClient::inFlight() const {
    return transfers_->inFlight;
}
