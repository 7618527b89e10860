// The balances and the production rate, always on screen above the main panel: each in a card of
// its own with its caption, the card's role picking its icon.
#include <string>

#include "game/base/BaseSystem.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

struct HudFigure {
    Label* BaseSystem::*label;
    const char* name;  // the label's field, the second part of its address
    const char* card;  // the card's role
    const char* caption;
};

// clang-format off
const HudFigure hudFigures[] = {
    // label                       name            card               caption
    {&BaseSystem::BTC,             "BTC",          "balance-btc",     "BTC"},
    {&BaseSystem::BTCPerSecond,    "BTCPerSecond", "rate",            "Rate"},
    {&BaseSystem::Cash,            "Cash",         "balance-cash",    "Cash"},
    {&BaseSystem::Diamond,         "Diamond",      "balance-diamond", "Diamonds"},
};
// clang-format on

}  // namespace

void layoutHud(SceneBuilder& build, BaseSystem& base) {
    Panel& hud = build.panel("GameScene.Hud", nullptr, "hud");
    for (const HudFigure& f : hudFigures) {
        const std::string address = std::string("BaseSystem.") + f.name;
        Panel& card = build.panel(std::string("GameScene.Hud.") + f.name, &hud, f.card);
        build.label(address + ".Caption", &card, "caption", f.caption);
        base.*f.label = &build.label(address, &card, "amount");
    }
}
