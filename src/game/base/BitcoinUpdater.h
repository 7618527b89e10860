// BitcoinUpdater: the price feed. `bitcoinValue` is the Cash one BTC is worth. It asks on real
// time, so prices keep coming while the game clock stands still. The last price received is kept
// in the preferences with its time, and a new start begins from it: a reload or an outage of the
// price service does not leave the player without a price. Each answer's `Date` teaches the
// game's ServerTime the server's clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/base/ControllerState.h"
#include "host/Controller.h"
#include "host/DateTime.h"

class AppHost;
class HttpRequest;
struct HttpResponse;
class Label;
class ServerTime;

class BitcoinUpdater : public Controller, public HasState {
public:
    static constexpr const char* keptPriceKey = "lastPriceUsd";
    static constexpr const char* keptPriceTimeKey = "lastPriceTime";
    // A price older than this no longer sells: it may be far from the market.
    static constexpr double sellableSeconds = 24 * 3600;
    // Failed rounds in a row, without any price, before the player is told the service is silent.
    static constexpr int32_t silentRounds = 3;

    // Without a host nothing is asked: readers' tests set `bitcoinValue` themselves.
    BitcoinUpdater() = default;
    explicit BitcoinUpdater(AppHost& host) : host_(&host) {}
    const char* name() const override { return "BitcoinUpdater"; }
    // Starts from the kept price (0 without one), asks at once, then every `refreshInterval`
    // seconds; the price's age is looked at every second.
    void Start() override;

    // Starts one request; requests are independent and the last good answer to arrive wins.
    void UpdateBitcoinValue();
    // Writes `bitcoinValue` into the label, when there is one.
    void UpdateBitcoinText();
    // Shows the age label while the price is older than two refreshes.
    void UpdatePriceAge();

    // What a price answer holds: `data.priceUsd` as a JSON string holding a finite decimal that is
    // not negative, the quote's time (`timestamp`, ms since 1970) when it has one, and whether the
    // server says it is an old price kept through an outage of its sources (`stale`).
    struct PriceAnswer {
        double priceUsd = 0;
        std::optional<int64_t> timestampMs;
        bool stale = false;
    };
    // Nothing for an answer without a usable price.
    static std::optional<PriceAnswer> parsePriceAnswer(const std::string& body);

    // Seconds from the price's time to now by the server's clock; nothing without a timed price.
    std::optional<double> priceAgeSeconds() const;
    // A price above 0 no older than a day: what the sell button needs.
    bool priceSellable() const;
    // No price at all after `silentRounds` failed rounds in a row.
    bool serviceSilent() const { return bitcoinValue <= 0 && failedRounds >= silentRounds; }

    std::vector<StateField> stateFields() override;

    double bitcoinValue = 0;
    float refreshInterval = 5;
    Label* bitcoinText = nullptr;       // may be absent
    Label* priceAgeText = nullptr;      // may be absent; shown while the price is old
    std::string priceUrl;               // where the price is asked for
    ServerTime* serverTime = nullptr;   // learns from each answer; without one, the device clock
    std::optional<DateTime> priceTime;  // the quote's time by the server's clock
    int32_t failedRounds = 0;           // in a row, since the last good answer

private:
    // A step of the routine that waits for one request: true once it has ended.
    bool FetchBitcoinValue(HttpRequest& request);
    void learnServerTime(const HttpResponse& response);
    void keep(const std::string& priceText, DateTime time);
    void startFromKeptPrice();
    DateTime now() const;

    AppHost* host_ = nullptr;
};
