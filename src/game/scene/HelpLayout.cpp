// The explanations a player calls up on hover or a long press: a label "<element>.Help" for each
// balance, shop row, panel figure and the farm. The front end shows it beside the element it
// names (the address without ".Help").
#include <string>

#include "game/HelpTexts.h"
#include "game/base/PlayerFields.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

struct FixedHelp {
    const char* address;  // the element explained
    const char* text;
};

// clang-format off
const FixedHelp fixedHelp[] = {
    {"GameScene.Hud.BTC",           "Bitcoin mined so far. Sell it for Cash on the trade panel."},
    {"GameScene.Hud.BTCPerSecond",  "BTC mined each second by the GPUs of every area, with every bonus."},
    {"GameScene.Hud.Cash",          "Cash buys GPUs and energy. Selling BTC brings it in."},
    {"GameScene.Hud.Diamond",       "Diamonds buy boosts, potions and extra slots in the store."},
    {"GameScene.ShopBar.Slots",     "Units owned in all areas, GPUs and energy alike, against your slot limit."},
    {"ProductionMaxBuy.ChangeBuyMode", "How many units one press buys or sells: 1, 10 or 100."},
    {"ChangeBuySell.ToggleBuySell", "Switches the rows between their buy and their sell buttons."},
    {"BitcoinUpdater.bitcoinText",  "The price of one BTC in Cash; it follows the real Bitcoin price."},
    {"BaseSystem.ExchangeBTCText",  "What all your BTC is worth at the current price, with the rebirth bonus."},
    {"BaseSystem.ExchangeBTC20Text", "A fifth of every sale goes as commission."},
    {"BaseSystem.TotalMultiExcBTCText", "The Cash a sale pays you now."},
    {"BaseSystem.Energyproduction", "Watts made by the energy sources of every area, with energy boosts."},
    {"BaseSystem.Energyutilization", "Watts the GPUs of every area need."},
    {"BaseSystem.EnergyBalance",    "Production less demand. Below zero every GPU slows down by the same share."},
    {"BaseSystem.MiningPercent",    "How fast the GPUs mine: 100% while the energy covers them."},
    {"GameScene.Farm",              "Your farm in this area: a rack per GPU kind, the energy sources beside them. It moves as fast as it mines."},
    {"GameScene.Farm.Power",        "Power the GPUs draw against what the energy sources make, over all areas."},
};
// clang-format on

const char* const energyRowHelp =
    "Makes the watts shown for each unit. Energy is shared by all areas: when the GPUs need more "
    "than it makes, every GPU slows down.";

std::string rowAddress(const char* stem, int kind, int area) {
    return (kind == 1 ? "GameScene." : "UnlockProduct.") + std::string(stem) + std::to_string(kind) +
           areaSuffix(area);
}

// The explanation of the element at `address`, inside it; nothing when the scene has no such element.
Label* helpOf(SceneBuilder& build, const std::string& address, const std::string& text) {
    Element* target = build.tree().find(address);
    if (!target)
        return nullptr;
    // A label's own text fills it, so a label's explanation sits beside it.
    Element* parent = target->kind() == ElementKind::Label ? target->parent() : target;
    return &build.label(address + ".Help", parent, "help", text);
}

}  // namespace

void layoutHelp(SceneBuilder& build, HelpTexts& help) {
    for (const FixedHelp& h : fixedHelp)
        helpOf(build, h.address, h.text);
    for (int area = 1; area <= areaCount; ++area) {
        for (int kind = 1; kind <= gpuKindCount; ++kind)
            help.gpuHelp[area - 1][kind - 1] = helpOf(build, rowAddress("GPUP", kind, area), "");
        for (int kind = 1; kind <= energyKindCount; ++kind)
            helpOf(build, rowAddress("EnergyP", kind, area), energyRowHelp);
    }
}
