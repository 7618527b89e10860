// The balances and the production rate, always on screen above the main panel.
#include "game/base/BaseSystem.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutHud(SceneBuilder& build, BaseSystem& base) {
    Panel& hud = build.panel("GameScene.Hud", nullptr, "hud");
    base.BTC = &build.label("BaseSystem.BTC", &hud, "balance-btc");
    base.BTCPerSecond = &build.label("BaseSystem.BTCPerSecond", &hud, "rate");
    base.Cash = &build.label("BaseSystem.Cash", &hud, "balance-cash");
    base.Diamond = &build.label("BaseSystem.Diamond", &hud, "balance-diamond");
}
