// BitcoinUpdater: the price feed. `bitcoinValue` is the Cash one BTC is worth; 0 until the first
// answer of the price service. It asks on real time, so prices keep coming while the game clock
// stands still.
#pragma once

#include <optional>
#include <string>

#include "host/Controller.h"

class AppHost;
class HttpRequest;
class Label;

class BitcoinUpdater : public Controller {
public:
    // Without a host nothing is asked: readers' tests set `bitcoinValue` themselves.
    BitcoinUpdater() = default;
    explicit BitcoinUpdater(AppHost& host) : host_(&host) {}
    const char* name() const override { return "BitcoinUpdater"; }
    // Clears the price and asks at once, then every `refreshInterval` seconds.
    void Start() override;

    // Starts one request; requests are independent and the last good answer to arrive wins.
    void UpdateBitcoinValue();
    // Writes `bitcoinValue` into the label, when there is one.
    void UpdateBitcoinText();

    // The price in an answer: `data.priceUsd` as a JSON string holding a finite decimal that is
    // not negative. Nothing for any other answer.
    static std::optional<double> parsePriceAnswer(const std::string& body);

    double bitcoinValue = 0;
    float refreshInterval = 5;
    Label* bitcoinText = nullptr;  // may be absent
    std::string priceUrl;          // where the price is asked for

private:
    // A step of the routine that waits for one request: true once it has ended.
    bool FetchBitcoinValue(HttpRequest& request);

    AppHost* host_ = nullptr;
};
