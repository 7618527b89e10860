/*
 * Splits a request target at its separators and turns percent escapes into bytes. Both entry
 * points cut first and decode afterwards, so an escaped "&", "=", "?" or "#" ends up as data and
 * never acts as a separator.
 */
#include "server/RequestTarget.h"

#include <algorithm>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Each input character is looked at once, so "%2541" becomes "%41" and stays that way. An escape
// counts only with two hex digits behind it: "%2F" gives 2 * 16 + 15 = 47, a slash, while "%4" and
// "%zz" are copied unchanged.
std::string decoded(std::string_view text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(plusIsBlank && text[i] == '+' ? ' ' : text[i]);
        }
    }
    return out;
}

}  // namespace

namespace RequestTarget {

std::string decodedPath(std::string_view target) {
    return decoded(target.substr(0, target.find_first_of("?#")), false);
}

std::vector<std::pair<std::string, std::string>> queryParameters(std::string_view target) {
    std::vector<std::pair<std::string, std::string>> parameters;
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) {
        return parameters;
    }
    auto query = target.substr(mark + 1);
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const auto end = std::min(query.find('&'), query.size());
        const auto pair = query.substr(0, end);
        // end + 1 steps over the "&"; for the last pair end is already the size, and the min keeps
        // the cut in range.
        query.remove_prefix(std::min(end + 1, query.size()));
        if (pair.empty()) {
            continue;
        }
        const auto equals = std::min(pair.find('='), pair.size());
        const auto value = equals < pair.size() ? pair.substr(equals + 1) : std::string_view{};
        parameters.emplace_back(decoded(pair.substr(0, equals), true), decoded(value, true));
    }
    return parameters;
}

}  // namespace RequestTarget
