// Feeds arbitrary bytes to the price answer reader: it must never crash, and whatever it accepts
// is a price a sale can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/base/BitcoinUpdater.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (const auto price = BitcoinUpdater::parsePriceAnswer(body)) {
        if (!std::isfinite(price->priceUsd) || price->priceUsd < 0)
            __builtin_trap();
    }
    return 0;
}
