// The keyless public price sources the server may ask, one row each: where to ask and how to read
// the price out of the answer.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct PriceSource {
    std::string_view name;            // as written in --sources and --source-url
    std::string_view defaultBaseUrl;  // scheme and host, no trailing slash
    std::string_view path;            // asked with GET below the base address
    // The price as text, not yet checked; nothing when the answer does not hold one where expected.
    std::optional<std::string> (*readPrice)(const nlohmann::json& answer);
};

// In the default order of asking.
std::span<const PriceSource> priceSources();

const PriceSource* findPriceSource(std::string_view name);

// Every source's name, in the default order.
std::vector<std::string> priceSourceNames();

// The same names joined by commas, "coinbase,kraken,coingecko".
std::string defaultSourceList();
