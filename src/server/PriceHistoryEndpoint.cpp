/*
 * Turns a request target into a status and a JSON body: parse the query, look for a kept answer,
 * else read the store and keep the result. Only successful answers are kept; a 400 or 503 is
 * worked out anew each time. The mutex guards the map of kept answers and nothing else.
 */
#include "server/PriceHistoryEndpoint.h"

#include "server/PriceHistoryQuery.h"
#include "server/PriceText.h"

#include <nlohmann/json.hpp>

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

PriceHistoryEndpoint::Answer PriceHistoryEndpoint::answer(std::string_view target) {
    const auto parsed = PriceHistoryQuery::parse(target, clock_.unixMs());
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        return {400, errorBody(*error)};
    }
    const auto& query = std::get<PriceHistoryQuery>(parsed);
    const auto now = clock_.steadyNow();
    {
        // The lock ends before the store is read, so a slow read does not hold up requests for
        // kept answers. Two requests missing the same key at once both read the store, and the
        // later one overwrites the entry.
        std::lock_guard lock(mutex_);
        if (const auto found = kept_.find(query.cacheKey);
            found != kept_.end() && now < found->second.until) {
            return {200, found->second.body};
        }
    }
    const auto points = history_.averages(query.startMs, query.endMs, query.stepMs);
    if (!points) {
        return {503, errorBody("the price history cannot be read")};
    }
    std::string body = pointsBody(*points);
    std::lock_guard lock(mutex_);
    if (kept_.size() >= maxKept) {
        std::erase_if(kept_, [now](const auto& entry) { return entry.second.until <= now; });
        if (kept_.size() >= maxKept) {
            kept_.clear();
        }
    }
    // The period counts from the time taken before the store was read, so a slow read shortens it.
    kept_[query.cacheKey] = {body, now + freshFor_};
    return {200, std::move(body)};
}
