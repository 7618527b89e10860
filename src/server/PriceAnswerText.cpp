#include "server/PriceAnswerText.h"

#include <nlohmann/json.hpp>

std::shared_ptr<const KeptBytes> PriceAnswerText::of(const PriceQuote& quote) {
    std::lock_guard lock(mutex_);
    if (!text_ || written_.timestampMs != quote.timestampMs || written_.priceUsd != quote.priceUsd) {
        const nlohmann::json body{
            {"data", {{"id", "bitcoin"}, {"symbol", "BTC"}, {"priceUsd", quote.priceUsd}}},
            {"timestamp", quote.timestampMs},
        };
        text_ = KeptBytes::of(body.dump());
        written_ = quote;
    }
    return text_;
}
