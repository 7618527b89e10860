/*
 * Builds responses so that `error` is empty only for a 2xx answer.
 */
#include "host/Http.h"

HttpResponse HttpResponse::answer(int status, std::string body) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    if (status < 200 || status > 299)
        response.error = "HTTP status " + std::to_string(status);
    return response;
}

HttpResponse HttpResponse::failure(std::string error) {
    HttpResponse response;
    // An empty reason would make succeeded() true, so a fixed text replaces it.
    response.error = error.empty() ? "request failed" : std::move(error);
    return response;
}
