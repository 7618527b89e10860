/*
 * Keeps the in-memory preferences and localStorage in step. Construction loads the stored values
 * into `values_` and their raw text into `written_`; `changed` then compares the two maps and
 * sends the browser just the differences. `written_` takes a new text only after storage accepted
 * it, so a refused write still shows as a difference next time.
 */
#include "host/web/WebPreferences.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/web/WebStorage.h"

// A stored value is "i:<decimal>" or "s:<bytes>".
WebPreferences::WebPreferences() {
    for (const std::string& key : WebStorage::keys(prefix)) {
        const auto value = WebStorage::get(prefix + key);
        if (!value || value->size() < 2 || (*value)[1] != ':')
            continue;
        if ((*value)[0] == 's') {
            values_[key] = value->substr(2);
        } else if ((*value)[0] == 'i') {
            const std::string digits = value->substr(2);
            char* end = nullptr;
            // `strtoll` sets errno on overflow but does not clear it, so a stale error would
            // reject a good number.
            errno = 0;
            const long long number = std::strtoll(digits.c_str(), &end, 10);
            // "12x" leaves `end` at the x, and 3000000000 parses but does not fit an int32_t; both
            // are skipped.
            if (digits.empty() || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX)
                continue;
            values_[key] = static_cast<int32_t>(number);
        } else {
            continue;
        }
        // Skipped values do not get here, so the removal pass in `changed` leaves their keys
        // alone.
        written_[key] = *value;
    }
}

bool WebPreferences::changed() {
    // Few preferences change at a time; writing only the changed ones keeps a frame cheap.
    for (auto it = written_.begin(); it != written_.end();) {
        if (!values_.count(it->first)) {
            WebStorage::remove(prefix + it->first);
            it = written_.erase(it);
        } else {
            ++it;
        }
    }
    bool stored = true;
    for (const auto& [key, value] : values_) {
        const std::string text = std::holds_alternative<int32_t>(value)
                                     ? "i:" + std::to_string(std::get<int32_t>(value))
                                     : "s:" + std::get<std::string>(value);
        auto found = written_.find(key);
        if (found != written_.end() && found->second == text)
            continue;
        if (WebStorage::set(prefix + key, text))
            written_[key] = text;
        else
            stored = false;
    }
    return stored;
}
