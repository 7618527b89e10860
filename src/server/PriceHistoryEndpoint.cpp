/*
 * Answers a history request in two steps, so the quick part can run apart from the store read. The
 * first parses the target and returns either a finished answer, for a bad query or a kept body, or
 * the parsed query; the second takes that query, reads the averages and keeps the body under the
 * query's cache key. The mutex guards only the map of kept answers.
 */
#include "server/PriceHistoryEndpoint.h"

#include "server/PriceHistoryQuery.h"
#include "server/PriceText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

std::string errorBody(std::string_view message) {
    return nlohmann::json{{"error", message}}.dump();
}

std::string pointsBody(const std::vector<PricePoint>& points) {
    auto data = nlohmann::json::array();
    for (const PricePoint& point : points) {
        // Only what a file edited by hand could hold is skipped: every price kept was positive.
        if (auto text = PriceText::fromNumber(point.priceUsd)) {
            data.push_back({{"priceUsd", std::move(*text)}, {"time", point.timeMs}});
        }
    }
    return nlohmann::json{{"data", std::move(data)}}.dump();
}

}  // namespace

PriceHistoryEndpoint::PriceHistoryEndpoint(PriceHistory& history, std::chrono::milliseconds freshFor,
                                           const ServerClock& clock)
    : history_(history), freshFor_(freshFor), clock_(clock) {}

std::variant<PriceHistoryEndpoint::Answer, PriceHistoryQuery> PriceHistoryEndpoint::prepare(
    std::string_view target) {
    auto parsed = PriceHistoryQuery::parse(target, clock_.unixMs());
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        return Answer{400, errorBody(*error)};
    }
    auto& query = std::get<PriceHistoryQuery>(parsed);
    std::lock_guard lock(mutex_);
    // An expired entry is left in place here; the next good read of the same key overwrites it.
    if (const auto found = kept_.find(query.cacheKey);
        found != kept_.end() && clock_.steadyNow() < found->second.until) {
        return Answer{200, found->second.body, found->second.keptFor};
    }
    return std::move(query);
}

PriceHistoryEndpoint::Answer PriceHistoryEndpoint::read(const PriceHistoryQuery& query) {
    const auto points = history_.averages(query.startMs, query.endMs, query.stepMs);
    // A failure is not kept, so the next request for this range asks the store again.
    if (!points) {
        return {503, errorBody("the price history cannot be read")};
    }
    std::string body = pointsBody(*points);
    const auto now = clock_.steadyNow();
    const auto keep = keptFor(query);
    // Locked only after the store has been read, so a slow read does not hold up kept answers. Two
    // requests for the same range may therefore both read, and the later one replaces the entry.
    std::lock_guard lock(mutex_);
    if (kept_.size() >= maxKept) {
        std::erase_if(kept_, [now](const auto& entry) { return entry.second.until <= now; });
        if (kept_.size() >= maxKept) {
            kept_.clear();
        }
    }
    kept_[query.cacheKey] = {body, now + keep, keep};
    return {200, std::move(body), keep};
}

PriceHistoryEndpoint::Answer PriceHistoryEndpoint::answer(std::string_view target) {
    auto prepared = prepare(target);
    if (auto* answer = std::get_if<Answer>(&prepared)) {
        return std::move(*answer);
    }
    return read(std::get<PriceHistoryQuery>(prepared));
}

// With a freshFor of 30 seconds an ended range is kept for 60; with five minutes it is kept for
// five minutes.
std::chrono::milliseconds PriceHistoryEndpoint::keptFor(const PriceHistoryQuery& query) const {
    return query.endedBefore(clock_.unixMs()) ? std::max<std::chrono::milliseconds>(freshFor_, settledFor)
                                              : freshFor_;
}
