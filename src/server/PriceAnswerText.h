// The price answer's JSON text, written once per price and shared by every answer that carries it,
// so the many requests of one cache period cost no writing and no copy.
#pragma once

#include "server/KeptBytes.h"
#include "server/PriceQuote.h"

#include <memory>
#include <mutex>
#include <string>

class PriceAnswerText {
public:
    // `{"data":{"id":"bitcoin","priceUsd":"...","symbol":"BTC"},"timestamp":...}` for `quote`.
    std::shared_ptr<const KeptBytes> of(const PriceQuote& quote);

private:
    std::mutex mutex_;
    PriceQuote written_;
    std::shared_ptr<const KeptBytes> text_;
};
