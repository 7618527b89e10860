/*
 * Runs each GET as a numbered fetch on the page and learns its outcome by polling. The caller must
 * repeat done() until it is true, because done() is what fills the response. An HTTP error such as
 * 404 is still an answer; only status 0 becomes a failure.
 */
#include "host/web/WebHttpClient.h"

#include <emscripten.h>

#include "host/web/JsText.h"
#include "host/web/WebHttpRequest.h"

// clang-format off
EM_JS(int, tycoonHttpStart, (const char* url, int length, double timeoutSeconds), {
    return tycoonHost.httpStart(tycoonHost.utf8Text(url, length), timeoutSeconds);
});
// -1 while in flight; then the status, 0 when no answer came.
EM_JS(int, tycoonHttpStatus, (int id), { return tycoonHost.httpStatus(id); });
EM_JS(uint8_t*, tycoonHttpBody, (int id), { return tycoonHost.toBlock(tycoonHost.httpBody(id)); });
EM_JS(uint8_t*, tycoonHttpError, (int id), { return tycoonHost.toBlock(tycoonHost.httpError(id)); });
EM_JS(void, tycoonHttpDrop, (int id), { tycoonHost.httpDrop(id); });
// clang-format on

std::unique_ptr<HttpRequest> WebHttpClient::get(const std::string& url) {
    return std::make_unique<WebHttpRequest>(
        tycoonHttpStart(url.data(), static_cast<int>(url.size()), timeoutSeconds_));
}

// After a finished request this drops the same id a second time, so the page has to accept that.
WebHttpRequest::~WebHttpRequest() {
    tycoonHttpDrop(id_);
}

bool WebHttpRequest::done() {
    if (done_)
        return true;
    const int status = tycoonHttpStatus(id_);
    if (status < 0)
        return false;
    if (status == 0) {
        response_ = HttpResponse::failure(takeJsBlock(tycoonHttpError(id_)).value_or(""));
    } else {
        response_ = HttpResponse::answer(status, takeJsBlock(tycoonHttpBody(id_)).value_or(""));
    }
    // Dropped only once the text has been copied out.
    tycoonHttpDrop(id_);
    done_ = true;
    return true;
}
