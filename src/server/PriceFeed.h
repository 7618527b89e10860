// One price round: asks the chosen sources in order and keeps the first valid price.
#pragma once

#include "server/PriceQuote.h"
#include "server/PriceSources.h"
#include "server/ServerClock.h"
#include "server/ServerLog.h"
#include "server/UpstreamClient.h"

#include <optional>
#include <string>
#include <vector>

class PriceFeed {
public:
    struct Source {
        const PriceSource* source;
        std::string baseUrl;
    };

    // `log` and `clock` must outlive the feed.
    PriceFeed(std::vector<Source> sources, UpstreamClient client, ServerLog& log, const ServerClock& clock);

    // Nothing when no source gave a valid price; each source that failed is logged with the reason.
    std::optional<PriceQuote> fetch() const;

private:
    std::optional<std::string> ask(const Source& source) const;

    std::vector<Source> sources_;
    UpstreamClient client_;
    ServerLog& log_;
    const ServerClock& clock_;
};
