/*
 * Looks headers up by name and builds the two kinds of HTTP result. Success is judged by an empty
 * error text, so failure() puts words in place of an empty one.
 */
#include "host/Http.h"

#include <algorithm>

bool sameHeaderName(std::string_view a, std::string_view b) {
    // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

const std::string* HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // Points into this response's own list, so it lasts only while `headers` is unchanged.
        if (sameHeaderName(key, name))
            return &value;
    }
    return nullptr;
}

HttpResponse HttpResponse::answer(int status, std::string body, HttpHeaders headers) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.headers = std::move(headers);
    if (status < 200 || status > 299)
        response.error = "HTTP status " + std::to_string(status);
    return response;
}

HttpResponse HttpResponse::failure(std::string error) {
    HttpResponse response;
    response.error = error.empty() ? "request failed" : std::move(error);
    return response;
}
