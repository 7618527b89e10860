/*
 * Rebuilds the JSON only when the price text, timestamp or stale mark differs from the last one
 * written.
 */
#include "server/PriceAnswerText.h"

#include <nlohmann/json.hpp>

std::shared_ptr<const KeptBytes> PriceAnswerText::of(const PriceQuote& quote, bool stale) {
    std::lock_guard lock(mutex_);
    if (!text_ || written_.timestampMs != quote.timestampMs || written_.priceUsd != quote.priceUsd ||
        writtenStale_ != stale) {
        nlohmann::json body{
            {"data", {{"id", "bitcoin"}, {"symbol", "BTC"}, {"priceUsd", quote.priceUsd}}},
            {"timestamp", quote.timestampMs},
        };
        if (stale) {
            body["stale"] = true;
        }
        // Answers still holding the previous text keep it alive through their own shared pointer.
        text_ = KeptBytes::of(body.dump());
        written_ = quote;
        writtenStale_ = stale;
    }
    return text_;
}
