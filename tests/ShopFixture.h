// The game screen with its shop controllers at hand: for the tests of the shop, the batch modes,
// unlocking and the main screen display.
#pragma once

#include "GameFixture.h"
#include "game/ChangeBuySell.h"
#include "game/ProductionMaxBuy.h"
#include "game/SceneManager.h"
#include "game/UnlockProduct.h"

struct ShopFixture : GameFixture {
    SceneManager& scene() { return controller<SceneManager>("SceneManager"); }
    ProductionMaxBuy& proMax() { return controller<ProductionMaxBuy>("ProductionMaxBuy"); }
    ChangeBuySell& buySell() { return controller<ChangeBuySell>("ChangeBuySell"); }
    UnlockProduct& unlock() { return controller<UnlockProduct>("UnlockProduct"); }

    // Enough frames for a periodic save and the next frame's reload of it.
    void saveAndReload() { frames(32); }
};
