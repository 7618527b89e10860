// The area shops: each GPU panel holds its ten rows, each energy panel its five. A row shows its
// figures, the batch label and a buy row and a sell row (one of them showing); a lockable kind's
// row sits beside the unlock button that stands in for it while the kind is locked.
#include <functional>
#include <string>

#include "game/ChangeBuySell.h"
#include "game/ProductionMaxBuy.h"
#include "game/SceneManager.h"
#include "game/UnlockProduct.h"
#include "game/base/BaseSystem.h"
#include "game/base/PlayerFields.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// The names of one family's row elements; each is followed by the kind number and the area
// suffix ("ChangeBuySell." + "GPU" + "3" + "Buy" + "A2").
struct FamilyNames {
    const char* title;         // the row's caption, "GPU 3"
    const char* rowStem;       // the row panel: GPUP3A2
    const char* tradeStem;     // rows and buttons: GPU3BuyA2, GPU3ButtonSellA2
    const char* quantityStem;  // the batch label: gpu3A2
    const char* priceStem;     // the price labels: GPU3BuyCostA2, Ene3BuyCostA2
    const char* buyId;         // "BuyGPU" + kind
    const char* sellId;        // "SellGPU" + kind
    const char* unlockStem;    // the unlock button, its image and its id: UnlockGPUP3A2, UnlockGPUP3BA2
    const char* unlockPrice;   // the unlock price label: GPUUnlockP3ValueA2, UnlockP3ValueA2
};

const FamilyNames gpuNames = {
    .title = "GPU",
    .rowStem = "GPUP",
    .tradeStem = "GPU",
    .quantityStem = "gpu",
    .priceStem = "GPU",
    .buyId = "BuyGPU",
    .sellId = "SellGPU",
    .unlockStem = "UnlockGPUP",
    .unlockPrice = "GPUUnlockP",
};
const FamilyNames energyNames = {
    .title = "Energy",
    .rowStem = "EnergyP",
    .tradeStem = "Energy",
    .quantityStem = "energy",
    .priceStem = "Ene",
    .buyId = "BuyEnergy",
    .sellId = "SellEnergy",
    .unlockStem = "UnlockEnergyP",
    .unlockPrice = "UnlockP",
};

// The count of units owned, in a chip of the row with its caption.
Label& ownedFigure(SceneBuilder& build, Panel& row, const std::string& address) {
    Panel& chip = build.panel(row.address() + ".Owned", &row, "row-figure");
    build.label(address + ".Caption", &chip, "caption", "Owned");
    return build.label(address, &chip, "count");
}

// What a row's layout hands back for the controllers to keep.
struct RowElements {
    Panel* row = nullptr;
    Label* quantity = nullptr;
    Panel* buyRow = nullptr;
    Panel* sellRow = nullptr;
    Label* buyCost = nullptr;
    Label* sellCost = nullptr;
    Button* buy = nullptr;
    Button* sell = nullptr;
    UnlockProduct::LockedKind locked;  // empty for kind 1
};

struct RowPlace {
    int area;
    int kind;
    const std::string& tradeHandler;   // "BaseSystem.BuySellGPUArea2"
    const std::string& unlockHandler;  // "UnlockProduct.UnlockProductGPUID2"
};

RowElements layoutRow(
    SceneBuilder& build, Panel& shop, const FamilyNames& names, const RowPlace& place,
    const std::function<void(Panel& row, const std::string& k, const std::string& s)>& figures) {
    const std::string k = std::to_string(place.kind);
    const std::string s = areaSuffix(place.area);
    const bool lockable = place.kind > 1;
    RowElements e;
    // Kind 1 is never locked, so its row belongs to no controller.
    const std::string rowAddress =
        (lockable ? "UnlockProduct." : "GameScene.") + std::string(names.rowStem) + k + s;
    e.row = &build.panel(rowAddress, &shop, "row", !lockable);
    build.label(rowAddress + ".Title", e.row, "title", std::string(names.title) + " " + k);
    figures(*e.row, k, s);
    e.quantity =
        &build.label("ProductionMaxBuy." + std::string(names.quantityStem) + k + s, e.row, "quantity", "1x");

    const std::string trade = std::string(names.tradeStem) + k;
    e.buyRow = &build.panel("ChangeBuySell." + trade + "Buy" + s, e.row, "buy-row");
    e.buyCost =
        &build.label("BaseSystem." + std::string(names.priceStem) + k + "BuyCost" + s, e.buyRow, "price");
    e.buy = &build.button("ProductionMaxBuy." + trade + "Button" + s, e.buyRow, "buy", place.tradeHandler,
                          names.buyId + k, "Buy");
    e.sellRow = &build.panel("ChangeBuySell." + trade + "Sell" + s, e.row, "sell-row", false);
    e.sellCost =
        &build.label("BaseSystem." + std::string(names.priceStem) + k + "SellCost" + s, e.sellRow, "price");
    e.sell = &build.button("ProductionMaxBuy." + trade + "ButtonSell" + s, e.sellRow, "sell",
                           place.tradeHandler, names.sellId + k, "Sell");

    if (lockable) {
        e.locked.row = e.row;
        const std::string unlock = "UnlockProduct." + std::string(names.unlockStem) + k;
        e.locked.unlockButton =
            &build.button(unlock + s, &shop, "unlock", place.unlockHandler, names.unlockStem + k,
                          "Unlock " + std::string(names.title) + " " + k);
        e.locked.unlockImage = &build.image(unlock + "B" + s, e.locked.unlockButton, "unlock-image");
        e.locked.priceLabel =
            &build.label("UnlockProduct." + std::string(names.unlockPrice) + k + "Value" + s,
                         e.locked.unlockButton, "price");
    }
    return e;
}

struct ShopControllers {
    BaseSystem& base;
    ProductionMaxBuy& proMax;
    ChangeBuySell& buySell;
    UnlockProduct& unlock;
};

void layoutGpuShop(SceneBuilder& build, Panel& shop, int area, const ShopControllers& c) {
    const std::string tradeHandler = "BaseSystem." + BaseSystem::gpuTradeHandlerName(area);
    const std::string unlockHandler = "UnlockProduct." + UnlockProduct::gpuUnlockHandlerName(area);
    for (int kind = 1; kind <= gpuKindCount; ++kind) {
        BaseSystem::GpuRowLabels& labels = c.base.gpuRow(area, kind);
        const RowElements e =
            layoutRow(build, shop, gpuNames, {area, kind, tradeHandler, unlockHandler},
                      [&](Panel& row, const std::string& k, const std::string& s) {
                          labels.num = &ownedFigure(build, row, "BaseSystem.GPUNum" + k + s);
                          labels.perSecondInfo =
                              &build.label("BaseSystem.GPU" + k + "PerSecondInfo" + s, &row, "row-figure");
                          labels.utilizationInfo =
                              &build.label("BaseSystem.GPU" + k + "UtilizationInfo" + s, &row, "row-figure");
                      });
        labels.buyCost = e.buyCost;
        labels.sellCost = e.sellCost;
        ProductionMaxBuy::AreaControls& controls = c.proMax.controls(area);
        controls.GPUButton[kind - 1] = e.buy;
        controls.GPUButtonSell[kind - 1] = e.sell;
        controls.gpu[kind - 1] = e.quantity;
        c.buySell.rows(area).GPUBuy[kind - 1] = e.buyRow;
        c.buySell.rows(area).GPUSell[kind - 1] = e.sellRow;
        if (kind > 1)
            c.unlock.gpuKind(area, kind) = e.locked;
    }
}

void layoutEnergyShop(SceneBuilder& build, Panel& shop, int area, const ShopControllers& c) {
    const std::string tradeHandler = "BaseSystem." + BaseSystem::energyTradeHandlerName(area);
    const std::string unlockHandler = "UnlockProduct." + UnlockProduct::energyUnlockHandlerName(area);
    for (int kind = 1; kind <= energyKindCount; ++kind) {
        BaseSystem::EnergyRowLabels& labels = c.base.energyRow(area, kind);
        const RowElements e =
            layoutRow(build, shop, energyNames, {area, kind, tradeHandler, unlockHandler},
                      [&](Panel& row, const std::string& k, const std::string& s) {
                          labels.num = &ownedFigure(build, row, "BaseSystem.EneNum" + k + s);
                          labels.productionInfo =
                              &build.label("BaseSystem.Ene" + k + "productionInfo" + s, &row, "row-figure");
                      });
        labels.buyCost = e.buyCost;
        labels.sellCost = e.sellCost;
        ProductionMaxBuy::AreaControls& controls = c.proMax.controls(area);
        controls.EnergyButton[kind - 1] = e.buy;
        controls.EnergyButtonSell[kind - 1] = e.sell;
        controls.energy[kind - 1] = e.quantity;
        c.buySell.rows(area).EnergyBuy[kind - 1] = e.buyRow;
        c.buySell.rows(area).EnergySell[kind - 1] = e.sellRow;
        if (kind > 1)
            c.unlock.energyKind(area, kind) = e.locked;
    }
}

}  // namespace

void layoutShops(SceneBuilder& build, SceneManager& scene, BaseSystem& base, ProductionMaxBuy& proMax,
                 ChangeBuySell& buySell, UnlockProduct& unlock) {
    const ShopControllers controllers{base, proMax, buySell, unlock};
    for (int area = 1; area <= areaCount; ++area) {
        layoutGpuShop(build, *scene.gpuPanel(area), area, controllers);
        layoutEnergyShop(build, *scene.energyPanel(area), area, controllers);
    }
}
