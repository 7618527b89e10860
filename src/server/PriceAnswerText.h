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
    // `{"data":{"id":"bitcoin","priceUsd":"...","symbol":"BTC"},"timestamp":...}` for `quote`, with
    // `"stale":true` beside `data` when it is a kept price given because every source failed.
    std::shared_ptr<const KeptBytes> of(const PriceQuote& quote, bool stale = false);

private:
    std::mutex mutex_;
    PriceQuote written_;
    bool writtenStale_ = false;
    std::shared_ptr<const KeptBytes> text_;
};
