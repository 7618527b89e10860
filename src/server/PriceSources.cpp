/*
 * Holds the table of price sources and one reader for each answer format. The readers walk the
 * JSON through helpers that return null or nothing for a missing key or a wrong type, so an
 * unexpected answer yields no price instead of an exception. The lookups and name lists all come
 * from the one table, whose row order is the default order of asking.
 */
#include "server/PriceSources.h"

#include "server/PriceText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace {

using nlohmann::json;

// Checks for an object first, because find with a key is of use only there. The pointer leads into
// the given JSON and is valid only as long as that is.
const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> textOf(const json* value) {
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

// {"data":{"amount":"67012.50","base":"BTC","currency":"USD"}}
std::optional<std::string> readCoinbase(const json& answer) {
    const json* data = member(answer, "data");
    return data == nullptr ? std::nullopt : textOf(member(*data, "amount"));
}

// {"error":[],"result":{"XXBTZUSD":{"c":["67012.50000","0.0015"],...}}}: "c" is the last trade.
std::optional<std::string> readKraken(const json& answer) {
    const json* result = member(answer, "result");
    if (result == nullptr || !result->is_object() || result->empty()) {
        return std::nullopt;
    }
    // Takes the first entry whatever its key, since the pair is asked for as XBTUSD but comes back
    // under another name. The emptiness check above is needed because front() requires an element.
    const json* lastTrade = member(result->front(), "c");
    if (lastTrade == nullptr || !lastTrade->is_array() || lastTrade->empty()) {
        return std::nullopt;
    }
    return textOf(&lastTrade->front());
}

// {"bitcoin":{"usd":67012.5}}: a JSON number, not a string.
std::optional<std::string> readCoinGecko(const json& answer) {
    const json* bitcoin = member(answer, "bitcoin");
    const json* usd = bitcoin == nullptr ? nullptr : member(*bitcoin, "usd");
    // Whole numbers count too, so 67012 is read like 67012.5.
    if (usd == nullptr || !usd->is_number()) {
        return std::nullopt;
    }
    return PriceText::fromNumber(usd->get<double>());
}

// name, default base address, path, reader
constexpr std::array sources{
    PriceSource{"coinbase", "https://api.coinbase.com", "/v2/prices/BTC-USD/spot", readCoinbase},
    PriceSource{"kraken", "https://api.kraken.com", "/0/public/Ticker?pair=XBTUSD", readKraken},
    PriceSource{"coingecko", "https://api.coingecko.com",
                "/api/v3/simple/price?ids=bitcoin&vs_currencies=usd", readCoinGecko},
};

}  // namespace

// The table has static storage, so this span and the pointers from findPriceSource stay valid for
// the whole run.
std::span<const PriceSource> priceSources() {
    return sources;
}

// The name must match exactly, case included; null when no row has it.
const PriceSource* findPriceSource(std::string_view name) {
    const auto found = std::find_if(sources.begin(), sources.end(),
                                    [name](const PriceSource& source) { return source.name == name; });
    return found == sources.end() ? nullptr : &*found;
}

std::vector<std::string> priceSourceNames() {
    std::vector<std::string> names;
    for (const PriceSource& source : sources) {
        names.emplace_back(source.name);
    }
    return names;
}

std::string defaultSourceList() {
    std::string list;
    for (const PriceSource& source : sources) {
        // The comma goes before each name except the first, so there is none at the end.
        list.append(list.empty() ? "" : ",").append(source.name);
    }
    return list;
}
