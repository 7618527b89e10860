// SellGuard: keeps the trade panel's sell button off while no Bitcoin price has arrived, with a
// note saying why, so a press cannot give the BTC away for nothing. Once a price is there the
// button works as before; the sell handler itself is unchanged.
#pragma once

#include "host/Controller.h"
#include "host/Element.h"

class BitcoinUpdater;

class SellGuard : public Controller {
public:
    const char* name() const override { return "SellGuard"; }
    void Start() override { apply(); }
    void Update(float) override { apply(); }

    BitcoinUpdater* updater = nullptr;
    Button* sellButton = nullptr;  // BaseSystem.SellBitcoin
    Label* noPriceNote = nullptr;  // shown while the button is off

private:
    void apply();
};
