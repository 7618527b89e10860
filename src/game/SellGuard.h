// SellGuard: keeps the trade panel's sell button off while no Bitcoin price has arrived (or the
// one there is more than a day old), with a note saying why, so a press cannot give the BTC away
// for nothing. After a few failed rounds without any price the note says the service is silent.
// Once a price is there the button works as before; the sell handler itself is unchanged.
#pragma once

#include "host/Controller.h"
#include "host/Element.h"

class BitcoinUpdater;

class SellGuard : public Controller {
public:
    explicit SellGuard(BitcoinUpdater& bitcoinUpdater) : updater(bitcoinUpdater) {}
    const char* name() const override { return "SellGuard"; }
    void Start() override { apply(); }
    void Update(float) override { apply(); }

    BitcoinUpdater& updater;
    Button* sellButton = nullptr;  // BaseSystem.SellBitcoin
    Label* noPriceNote = nullptr;  // shown while the button is off

    static constexpr const char* waitingNote =
        "Selling opens once the Bitcoin price has arrived, so no BTC is sold for nothing.";
    static constexpr const char* silentNote =
        "The price service is not answering. Selling opens when a price arrives, so no BTC is "
        "sold for nothing.";

private:
    void apply();
};
