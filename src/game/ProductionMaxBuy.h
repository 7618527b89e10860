// ProductionMaxBuy: the shop's batch size mode (1x, 10x, 100x), shared by every area.
#pragma once

#include <cstdint>

#include "host/Controller.h"

class ProductionMaxBuy : public Controller {
public:
    const char* name() const override { return "ProductionMaxBuy"; }

    int32_t BuyMode = 0;  // 0: 1 unit, 1: 10 units, 2: 100 units
};
