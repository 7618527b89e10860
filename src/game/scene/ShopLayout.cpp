// The area shops: each GPU panel holds its ten rows, each energy panel its five. A row shows its
// figures, the batch label and a buy row and a sell row (one of them showing); a lockable kind's
// row sits beside the unlock button that stands in for it while the kind is locked.
#include <string>

#include "game/ChangeBuySell.h"
#include "game/ProductionMaxBuy.h"
#include "game/SceneManager.h"
#include "game/UnlockProduct.h"
#include "game/base/BaseSystem.h"
#include "game/base/Family.h"
#include "game/base/PlayerFields.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// The controllers whose tables a row fills with pointers to its elements. Each table is indexed by
// family, area and kind.
struct ShopControllers {
    BaseSystem& base;
    ProductionMaxBuy& proMax;
    ChangeBuySell& buySell;
    UnlockProduct& unlock;
};

// The count of units owned, in a chip of the row with its caption.
Label& ownedFigure(SceneBuilder& build, Panel& row, const std::string& address) {
    // The chip takes its address from the row, while the two labels take theirs from the figure.
    // The count is returned, not the caption, because the caller stores it as the label to update.
    Panel& chip = build.panel(row.address() + ".Owned", &row, "row-figure");
    build.label(address + ".Caption", &chip, "caption", "Owned");
    return build.label(address, &chip, "count");
}

// Where a row goes and what its buttons call.
struct RowPlace {
    // Holds references only: the two handler names are locals of layoutShops, so a RowPlace must
    // not be kept after the row is made.
    const FamilyTable& family;
    int area;
    int kind;
    const std::string& tradeHandler;   // "BaseSystem.BuySellGPUArea2"
    const std::string& unlockHandler;  // "UnlockProduct.UnlockProductGPUID2"
};

// Makes one row and stores its elements in the controllers' tables at the same family, area and
// kind. The kind number and the area suffix end most addresses, which keeps the rows of different
// kinds and areas apart.
void layoutRow(SceneBuilder& build, Panel& shop, const RowPlace& place, const ShopControllers& c) {
    const FamilyTable& names = place.family;
    const Family family = names.family;
    const std::string k = std::to_string(place.kind);
    const std::string s = areaSuffix(place.area);
    const bool lockable = place.kind >= firstLockedKind;
    RowLabels& labels = c.base.rowLabels.at(family, place.area, place.kind);
    auto addLabels = [&](RowPart part, Panel& parent, const char* role) {
        for (const RowLabelName& name : names.rowLabels) {
            if (name.part != part)
                continue;
            // The family table names each label and the member of RowLabels that receives it, so a
            // new figure needs a table entry and no code here. Owned figures get their chip and
            // ignore the role, which is why nullptr is passed for them.
            const std::string address = "BaseSystem." + std::string(name.prefix) + k + name.suffix + s;
            labels.*name.label = part == RowPart::Owned ? &ownedFigure(build, parent, address)
                                                        : &build.label(address, &parent, role);
        }
    };

    // Kind 1 is never locked, so its row belongs to no controller.
    const std::string rowAddress =
        (lockable ? "UnlockProduct." : "GameScene.") + std::string(names.rowStem) + k + s;
    // A lockable row starts hidden, because its unlock button stands in its place; the other rows
    // show from the start.
    Panel& row = build.panel(rowAddress, &shop, "row", !lockable);
    build.label(rowAddress + ".Title", &row, "title", std::string(names.title) + " " + k);
    addLabels(RowPart::Owned, row, nullptr);
    addLabels(RowPart::Figures, row, "row-figure");
    ProductionMaxBuy::RowControls& controls = c.proMax.rowControls.at(family, place.area, place.kind);
    controls.quantity =
        &build.label("ProductionMaxBuy." + std::string(names.quantityStem) + k + s, &row, "quantity", "1x");

    const std::string trade = std::string(names.tradeStem) + k;
    ChangeBuySell::TradeRows& rows = c.buySell.tradeRows.at(family, place.area, place.kind);
    // The buy row starts shown and the sell row hidden, so a shop opens ready for buying.
    rows.buy = &build.panel("ChangeBuySell." + trade + "Buy" + s, &row, "buy-row");
    addLabels(RowPart::Buy, *rows.buy, "price");
    // Buy and sell call the same handler; the id, a buy or sell stem followed by the kind number,
    // tells it which trade was pressed.
    controls.buy = &build.button("ProductionMaxBuy." + trade + "Button" + s, rows.buy, "buy",
                                 place.tradeHandler, names.buyId + k, "Buy");
    rows.sell = &build.panel("ChangeBuySell." + trade + "Sell" + s, &row, "sell-row", false);
    addLabels(RowPart::Sell, *rows.sell, "price");
    controls.sell = &build.button("ProductionMaxBuy." + trade + "ButtonSell" + s, rows.sell, "sell",
                                  place.tradeHandler, names.sellId + k, "Sell");

    if (!lockable)
        return;
    // Reached for lockable kinds only, so the entries of the lower kinds are not filled here.
    UnlockProduct::LockedKind& locked = c.unlock.lockedKinds.at(family, place.area, place.kind);
    locked.row = &row;
    const std::string unlock = "UnlockProduct." + std::string(names.unlockId) + k;
    // The button is a child of the shop, not of the row, so the two can be shown and hidden
    // independently. Its image and price label belong to the button and go with it.
    locked.unlockButton = &build.button(unlock + s, &shop, "unlock", place.unlockHandler, names.unlockId + k,
                                        "Unlock " + std::string(names.title) + " " + k);
    locked.unlockImage = &build.image(unlock + "B" + s, locked.unlockButton, "unlock-image");
    locked.priceLabel = &build.label("UnlockProduct." + std::string(names.unlockPriceStem) + k + "Value" + s,
                                     locked.unlockButton, "price");
}

}  // namespace

// Lays out one area, both its GPU and its energy shop, so it is called once for each area. The
// shop panels must exist already, as they are dereferenced without a test. Kinds count from 1 up
// to and including kindCount.
void layoutShops(SceneBuilder& build, SceneManager& scene, BaseSystem& base, ProductionMaxBuy& proMax,
                 ChangeBuySell& buySell, UnlockProduct& unlock, int area) {
    const ShopControllers controllers{base, proMax, buySell, unlock};
    for (Family family : families) {
        const FamilyTable& table = familyTable(family);
        const std::string tradeHandler = "BaseSystem." + BaseSystem::tradeHandlerName(family, area);
        const std::string unlockHandler = "UnlockProduct." + UnlockProduct::unlockHandlerName(family, area);
        for (int kind = 1; kind <= table.kindCount; ++kind) {
            layoutRow(build, *scene.shopPanel(family, area), {table, area, kind, tradeHandler, unlockHandler},
                      controllers);
        }
    }
}
