// The panels of the game screen: the main panel with the fourteen area shops inside it, and the
// overlays above it (the overlay table says each one's look, title and close button); the main
// panel's buttons that open them.
#include <string>

#include "game/OverlayPanels.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// The main panel's buttons that open an overlay.
struct OpenButton {
    const char* handler;
    const char* id;
    const char* caption;
};
// clang-format off
const OpenButton menuButtons[] = {
    {"GameAndClose",      "TradeOpen",    "Sell BTC"},
    {"GameAndClose",      "EnergyOpen",   "Energy"},
    {"GameAndClose",      "StoreOpen",    "Store"},
    {"GameAndClose",      "MapsOpen",     "Map"},
    {"GameAndClose",      "PotionsOpen",  "Potions"},
    {"GameAndClose",      "RebirthOpen",  "Rebirth"},
    {"GameStore",         "AlgorithmsOpen", "Algorithm"},
    {"SettingsOpenClose", "SettingsOpen", "Settings"},
};
// clang-format on

const std::string prefix = "SceneManager.";

}  // namespace

void layoutPanels(SceneBuilder& build, SceneManager& scene) {
    Panel& game = build.panel(prefix + "GameP", nullptr, "main");
    scene.GameP = &game;

    Panel& menu = build.panel("GameScene.Menu", &game, "menu");
    for (const OpenButton& b : menuButtons) {
        build.button(prefix + b.id, &menu, "menu-button", prefix + b.handler, b.id, b.caption);
    }

    Panel& tabs = build.panel("GameScene.ShopTabs", &game, "tabs");
    build.button(prefix + "GameGPU", &tabs, "tab", "SceneManager.ChangeMapArea", "GameGPU", "GPUs");
    build.button(prefix + "GameEnergy", &tabs, "tab", "SceneManager.ChangeMapArea", "GameEnergy", "Energy");

    // The shops, in the field order: GPU then energy panel of each area. Hidden until navigation
    // shows the current area's.
    for (int area = 1; area <= areaCount; ++area) {
        const std::string suffix = area == 1 ? "" : std::to_string(area);
        scene.Gamegpu[area - 1] = &build.panel(prefix + "Gamegpu" + suffix, &game, "shop-gpu", false);
        scene.Gameenergy[area - 1] =
            &build.panel(prefix + "Gameenergy" + suffix, &game, "shop-energy", false);
    }

    for (const OverlayPanel& o : overlayPanels) {
        Panel& panel = build.panel(prefix + o.name, nullptr, o.role, false);
        scene.*o.field = &panel;
        build.label(prefix + o.name + "Title", &panel, "title", o.title);
        build.button(prefix + o.name + "." + o.closeId, &panel, "close", prefix + o.closeHandler, o.closeId,
                     "Close");
    }

    // The map's area buttons sit on its area cards (MapLayout.cpp).
}
