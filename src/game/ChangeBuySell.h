// ChangeBuySell: the shop's buy/sell toggle. It switches the shown areas' rows between their buy
// buttons and their sell buttons and names the set now showing on its label.
#pragma once

#include <string>
#include <vector>

#include "game/base/Family.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class SceneManager;

class ChangeBuySell : public Controller {
public:
    explicit ChangeBuySell(SceneManager& scene) : sceneManager(scene) {}
    const char* name() const override { return "ChangeBuySell"; }

    SceneManager& sceneManager;
    Label* BuySellText = nullptr;

    // One kind's buy row and sell row, by family, area and kind: GPU7BuyA3, GPU7SellA3,
    // Energy5BuyA7, Energy5SellA7. A buy row holds the row's buy button, a sell row its sell button.
    struct TradeRows {
        Panel* buy = nullptr;
        Panel* sell = nullptr;
    };
    KindGrid<TradeRows> tradeRows;

    // True while the buy rows are the ones showing; not saved, so every launch starts buying.
    bool isBuyMode = true;

    void ToggleBuySell();

    static const std::vector<HandlerRow<ChangeBuySell>>& handlerTable();
};
