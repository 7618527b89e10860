// BitcoinUpdater: the price feed. `bitcoinValue` is the Cash one BTC is worth; 0 until the first
// answer of the price service.
#pragma once

#include "host/Controller.h"

class BitcoinUpdater : public Controller {
public:
    const char* name() const override { return "BitcoinUpdater"; }
    void Start() override { bitcoinValue = 0; }

    double bitcoinValue = 0;
};
