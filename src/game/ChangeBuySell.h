// ChangeBuySell: the shop's buy/sell toggle. It switches the shown areas' rows between their buy
// buttons and their sell buttons and names the set now showing on its label.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"

class SceneManager;

class ChangeBuySell : public Controller {
public:
    const char* name() const override { return "ChangeBuySell"; }

    SceneManager* sceneManager = nullptr;
    Label* BuySellText = nullptr;

    // One area's row objects by kind (index kind - 1): GPU7BuyA3, GPU7SellA3, Energy5BuyA7,
    // Energy5SellA7. A buy row holds the row's buy button, a sell row its sell button.
    struct AreaRows {
        std::array<Panel*, gpuKindCount> GPUBuy{};
        std::array<Panel*, gpuKindCount> GPUSell{};
        std::array<Panel*, energyKindCount> EnergyBuy{};
        std::array<Panel*, energyKindCount> EnergySell{};
    };
    std::array<AreaRows, areaCount> areaRows{};
    AreaRows& rows(int area) { return areaRows[area - 1]; }

    // True while the buy rows are the ones showing; not saved, so every launch starts buying.
    bool isBuyMode = true;

    void ToggleBuySell();

    // The ids a handler acts on; empty for a handler that takes none (all of this controller's).
    static const std::vector<std::string>& handlerIds(const std::string& handler);
};
