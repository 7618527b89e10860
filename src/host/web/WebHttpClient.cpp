#include "host/web/WebHttpClient.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "host/web/JsText.h"
#include "host/web/WebHttpRequest.h"

// clang-format off
// Header lines go as "Name: value" lines; the body as bytes.
EM_JS(int, tycoonHttpStart, (const char* method, int methodLength, const char* url, int urlLength,
                             const char* headers, int headersLength, const char* body, int bodyLength,
                             double timeoutSeconds, int keepalive), {
    return tycoonHost.httpStart(tycoonHost.utf8Text(url, urlLength), timeoutSeconds, {
        method: tycoonHost.utf8Text(method, methodLength),
        headers: tycoonHost.utf8Text(headers, headersLength),
        body: bodyLength > 0 ? tycoonHost.bytesText(body, bodyLength) : null,
        keepalive: keepalive !== 0,
    });
});
// -1 while in flight; then the status, 0 when no answer came.
EM_JS(int, tycoonHttpStatus, (int id), { return tycoonHost.httpStatus(id); });
EM_JS(uint8_t*, tycoonHttpBody, (int id), { return tycoonHost.toBlock(tycoonHost.httpBody(id)); });
EM_JS(uint8_t*, tycoonHttpError, (int id), { return tycoonHost.toBlock(tycoonHost.httpError(id)); });
EM_JS(uint8_t*, tycoonHttpHeaders, (int id), {
    return tycoonHost.toBlockBytes(new TextEncoder().encode(tycoonHost.httpHeaders(id)));
});
EM_JS(void, tycoonHttpDrop, (int id), { tycoonHost.httpDrop(id); });
// The page moves the counter at `counter` on whenever it hands answers over (before a frame).
EM_JS(void, tycoonHttpHandOversAt, (int* counter), { tycoonHost.httpHandOversAt(counter); });
// clang-format on

namespace {

std::string headerLines(const HttpHeaders& headers) {
    std::string lines;
    for (const auto& [name, value] : headers)
        lines += name + ": " + value + "\n";
    return lines;
}

HttpHeaders parseHeaderLines(const std::string& lines) {
    HttpHeaders headers;
    size_t start = 0;
    while (start < lines.size()) {
        const size_t end = std::min(lines.find('\n', start), lines.size());
        const std::string line = lines.substr(start, end - start);
        const size_t colon = line.find(": ");
        if (colon != std::string::npos && colon > 0)
            headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
        start = end + 1;
    }
    return headers;
}

// Answers handed over by the page so far. A request in flight asks the page for its status only
// once this has moved: a frame that blocks the page's loop (as the frame benchmark's do) may hold
// dozens of requests in flight, each otherwise asked every frame.
int handOvers = 0;

const int& handOversCount() {
    static const bool told = (tycoonHttpHandOversAt(&handOvers), true);
    (void)told;
    return handOvers;
}

}  // namespace

std::unique_ptr<HttpRequest> WebHttpClient::send(const HttpCall& call) {
    const std::string headers = headerLines(call.headers);
    return std::make_unique<WebHttpRequest>(
        handOversCount(),
        tycoonHttpStart(call.method.data(), static_cast<int>(call.method.size()), call.url.data(),
                        static_cast<int>(call.url.size()), headers.data(), static_cast<int>(headers.size()),
                        call.body.data(), static_cast<int>(call.body.size()), timeoutSeconds_,
                        call.outlivesPage ? 1 : 0));
}

// After a finished request this drops the same id a second time, so the page has to accept that.
WebHttpRequest::~WebHttpRequest() {
    tycoonHttpDrop(id_);
}

bool WebHttpRequest::done() {
    if (done_)
        return true;
    if (handOversCount() == handOversSeen_)
        return false;
    handOversSeen_ = handOversCount();
    const int status = tycoonHttpStatus(id_);
    if (status < 0)
        return false;
    if (status == 0) {
        response_ = HttpResponse::failure(takeJsBlock(tycoonHttpError(id_)).value_or(""));
    } else {
        response_ = HttpResponse::answer(status, takeJsBlock(tycoonHttpBody(id_)).value_or(""),
                                         parseHeaderLines(takeJsBlock(tycoonHttpHeaders(id_)).value_or("")));
    }
    tycoonHttpDrop(id_);
    done_ = true;
    return true;
}
