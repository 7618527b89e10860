/*
 * Asks the sources one after another and stops at the first price that passes the check, so a
 * later source is contacted only when those before it failed. A failure is logged and turned into
 * an empty result, which moves the loop on.
 */
#include "server/PriceFeed.h"

#include "server/PriceText.h"

#include <nlohmann/json.hpp>

PriceFeed::PriceFeed(std::vector<Source> sources, UpstreamClient client, ServerLog& log,
                     const ServerClock& clock)
    : sources_(std::move(sources)), client_(client), log_(log), clock_(clock) {}

std::optional<PriceQuote> PriceFeed::fetch() const {
    for (const Source& source : sources_) {
        if (auto price = ask(source)) {
            return PriceQuote{std::move(*price), std::string(source.source->name), clock_.unixMs()};
        }
    }
    return std::nullopt;
}

std::optional<std::string> PriceFeed::ask(const Source& source) const {
    const std::string_view name = source.source->name;
    const auto reply = client_.get(source.baseUrl, source.source->path);
    if (!reply.body) {
        log_.error(std::string(name) + " did not answer: " + reply.error);
        return std::nullopt;
    }
    // With exceptions switched off, malformed text gives a discarded value instead of a throw.
    const auto answer = nlohmann::json::parse(*reply.body, nullptr, false);
    if (answer.is_discarded()) {
        log_.error(std::string(name) + " answered with something that is not JSON");
        return std::nullopt;
    }
    auto price = source.source->readPrice(answer);
    // The readers return text as the source wrote it, so the check for a positive decimal happens
    // here.
    if (!price || !PriceText::isPositiveDecimal(*price)) {
        log_.error(std::string(name) + " answered without a positive price");
        return std::nullopt;
    }
    return price;
}
