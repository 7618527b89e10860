// What tells a new player how the game goes: the guide's steps (after the welcome, and again from
// the settings) and the hint on the main screen that points at the next step until the first sale.
#include <string>

#include "game/FirstSaleHint.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// One step of the loop, with the icon the game shows for it.
struct GuideStep {
    const char* icon;  // the image's role
    const char* title;
    const char* text;
};

// clang-format off
const GuideStep guideSteps[] = {
    {"gpu-icon",     "Buy a GPU",
     "GPUs mine BTC every second. Buy your first one in the shop: press Buy on GPU 1."},
    {"energy-icon",  "Keep the power up",
     "Every GPU draws watts. When they need more than your energy sources make, all of them slow "
     "down, so buy energy as you add GPUs."},
    {"btc-icon",     "Sell BTC for Cash",
     "Open Sell BTC to trade what you mined for Cash at the real Bitcoin price, less a 20% commission."},
    {"unlock-icon",  "Unlock better kinds",
     "Spend Cash on a locked row to unlock a stronger GPU or energy source for good."},
    {"rebirth-icon", "Rebirth later",
     "A rebirth gives up your hardware, Cash and BTC for a lasting income bonus, and opens new areas "
     "on the map."},
};
// clang-format on

}  // namespace

void layoutGuide(SceneBuilder& build, SceneManager& scene) {
    if (scene.Guide) {
        int number = 0;
        for (const GuideStep& s : guideSteps) {
            const std::string address = "GameScene.Guide.Step" + std::to_string(++number);
            Panel& step = build.panel(address, scene.Guide, "guide-step");
            build.image(address + ".Icon", &step, s.icon);
            build.label(address + ".Title", &step, "step-title", s.title);
            build.label(address + ".Text", &step, "text", s.text);
        }
    }
    if (scene.Settings) {
        build.button("GameScene.GuideOpen", scene.Settings, "link", "SceneManager.SettingsOpenClose",
                     "GuideOpen", "How to play");
    }
}

void layoutFirstSaleHint(SceneBuilder& build, SceneManager& scene, FirstSaleHint& hint) {
    const std::string prefix = "FirstSaleHint.";
    hint.hint = &build.panel(prefix + "hint", scene.GameP, "hint");
    hint.buyStep = &build.label(prefix + "buyStep", hint.hint, "hint-buy",
                                "Start here: buy a GPU 1 in the shop below. It mines BTC every second.");
    hint.sellStep = &build.label(prefix + "sellStep", hint.hint, "hint-sell",
                                 "Your GPU is mining BTC. Open Sell BTC to turn it into Cash.");
    hint.sellStep->setShown(false);
}
