/*
 * Turns a request target into a checked query or a sentence saying what is wrong. The parameters
 * are collected first, then the interval is looked up, the times are read and defaulted, and the
 * order and size of the range are checked. The cache key is written last, from values that passed.
 */
#include "server/PriceHistoryQuery.h"

#include "server/RequestTarget.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

namespace {

struct Interval {
    std::string_view name;
    std::int64_t stepMs;
};

// name, bucket width
constexpr Interval intervals[] = {
    {"m1", 60'000},
    {"m5", 5 * 60'000},
    {"m15", 15 * 60'000},
    {"h1", 60 * 60'000},
};
static_assert(std::size(intervals) == 4, "the four intervals the error message names");

constexpr const char* intervalError = "interval must be one of m1, m5, m15, h1";

// Milliseconds since 1970: digits only, no sign, no blanks.
std::optional<std::int64_t> timeIn(std::string_view text) {
    // from_chars takes a leading minus but no plus or blank, so the minus is refused by hand.
    // Comparing end with the text's end refuses trailing characters, as in "12a".
    std::int64_t value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::variant<PriceHistoryQuery, std::string> PriceHistoryQuery::parse(std::string_view target,
                                                                      std::int64_t nowMs) {
    std::optional<std::string> interval, start, end;
    for (auto& [name, value] : RequestTarget::queryParameters(target)) {
        std::optional<std::string>* slot = name == "interval" ? &interval
                                           : name == "start"  ? &start
                                           : name == "end"    ? &end
                                                              : nullptr;
        if (slot == nullptr) {
            continue;
        }
        // Only the three known names are held to one use; others were skipped above and may
        // repeat.
        if (*slot) {
            return name + " is given twice";
        }
        *slot = std::move(value);
    }
    if (!interval) {
        return std::string(intervalError);
    }
    const auto row = std::find_if(std::begin(intervals), std::end(intervals),
                                  [&](const Interval& i) { return i.name == *interval; });
    if (row == std::end(intervals)) {
        return std::string(intervalError);
    }
    PriceHistoryQuery query;
    query.stepMs = row->stepMs;
    const auto startMs = start ? timeIn(*start) : std::optional<std::int64_t>{};
    const auto endMs = end ? timeIn(*end) : std::optional<std::int64_t>{nowMs};
    // A start that was left out is fine, but one that was given and did not parse is an error.
    // When both times are bad, start is the one named.
    if ((start && !startMs) || !endMs) {
        return std::string(start && !startMs ? "start" : "end") +
               " must be milliseconds since 1970: digits only";
    }
    query.endMs = *endMs;
    query.endGiven = end.has_value();
    // The default start counts back from the end asked for, not from now, and stops at 0 for an
    // end within the first day of 1970.
    query.startMs = startMs ? *startMs : std::max<std::int64_t>(0, query.endMs - defaultSpanMs);
    if (query.startMs > query.endMs) {
        return std::string("start must not be after end");
    }
    // Counts the buckets touched, including partly covered ones at both ends: at m1, 30000 to
    // 86430000 gives 1440 - 0 + 1 = 1441.
    const std::int64_t points = query.endMs / query.stepMs - query.startMs / query.stepMs + 1;
    if (points > maxPoints) {
        return "the range holds " + std::to_string(points) + " points at " + std::string(row->name) +
               "; at most " + std::to_string(maxPoints) + " are answered";
    }
    // A start left out stays blank, so requests for the default range share the key "m1||now"
    // whenever they are asked. Given times are written back from their numbers, so leading zeros
    // make no second key.
    query.cacheKey = std::string(row->name) + "|" + (start ? std::to_string(query.startMs) : "") + "|" +
                     (end ? std::to_string(query.endMs) : "now");
    return query;
}
