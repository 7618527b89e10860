// The main screen's own figures: the shop bar on the main panel (batch mode, buy/sell toggle, slot
// counter, energy warning), the BTC exchange on the trade panel and the energy overview.
#include <string>

#include "game/ChangeBuySell.h"
#include "game/ProductionMaxBuy.h"
#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// A figure label of the central controller with a caption beside it ("<address>.Caption").
struct Figure {
    Label* BaseSystem::*label;
    const char* name;
    const char* caption;
};

// clang-format off
const Figure exchangeFigures[] = {
    // label                             name                    caption
    {&BaseSystem::ExchangeBTCText,       "ExchangeBTCText",      "Value"},
    {&BaseSystem::ExchangeBTC20Text,     "ExchangeBTC20Text",    "Commission"},
    {&BaseSystem::TotalMultiExcBTCText,  "TotalMultiExcBTCText", "You get"},
};
const Figure energyFigures[] = {
    {&BaseSystem::Energyproduction,      "Energyproduction",     "Production"},
    {&BaseSystem::Energyutilization,     "Energyutilization",    "Utilization"},
    {&BaseSystem::EnergyBalance,         "EnergyBalance",        "Balance"},
    {&BaseSystem::MiningPercent,         "MiningPercent",        "Mining speed"},
};
// clang-format on

template <size_t N>
void layoutFigures(SceneBuilder& build, Panel* panel, BaseSystem& base, const Figure (&figures)[N]) {
    for (const Figure& f : figures) {
        const std::string address = std::string("BaseSystem.") + f.name;
        build.label(address + ".Caption", panel, "caption", f.caption);
        base.*f.label = &build.label(address, panel, "figure");
    }
}

}  // namespace

void layoutDisplay(SceneBuilder& build, SceneManager& scene, BaseSystem& base, ProductionMaxBuy& proMax,
                   ChangeBuySell& buySell) {
    Panel& bar = build.panel("GameScene.ShopBar", scene.GameP, "toolbar");
    // Both buttons show their state as their caption: the batch size, the set of rows showing.
    Button& mode =
        build.button("ProductionMaxBuy.ChangeBuyMode", &bar, "mode", "ProductionMaxBuy.ChangeBuyMode", "");
    proMax.BuyModeText = &build.label("ProductionMaxBuy.BuyModeText", &mode, "caption", "1x");
    Button& toggle =
        build.button("ChangeBuySell.ToggleBuySell", &bar, "toggle", "ChangeBuySell.ToggleBuySell", "");
    buySell.BuySellText = &build.label("ChangeBuySell.BuySellText", &toggle, "caption", "BUY");
    Panel& slots = build.panel("GameScene.ShopBar.Slots", &bar, "slots");
    build.label("BaseSystem.SlotLimit.Caption", &slots, "caption", "Slots");
    base.SlotLimit = &build.label("BaseSystem.SlotLimit", &slots, "count");
    // The warning blinks inside a room of its own, there while the energy falls short (kept by
    // EnergyWarningSpace), so the blink moves nothing.
    Panel& warningSpace = build.panel("EnergyWarningSpace.space", &bar, "warning-space", false);
    base.WarningText = &build.label("BaseSystem.WarningText", &warningSpace, "warning",
                                    "Not enough energy: mining slows down");
    base.WarningText->setShown(false);

    layoutFigures(build, scene.Trade, base, exchangeFigures);
    layoutFigures(build, scene.Energy, base, energyFigures);
}
