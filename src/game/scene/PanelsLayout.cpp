// The panels of the game screen: the main panel with the fourteen area shops inside it, and the
// overlays above it (the overlay table says each one's look, title and close button); the main
// panel's buttons that open them.
#include <string>

#include "game/OverlayPanels.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// The main panel's buttons that open an overlay; the core ones sit in the tab bar, which a phone
// keeps at the bottom of the screen, the others in the menu.
struct OpenButton {
    const char* handler;
    const char* id;
    const char* caption;
    bool inTabBar;
};
// clang-format off
const OpenButton menuButtons[] = {
    {"GameAndClose",      "TradeOpen",      "Sell BTC",  true},
    {"GameAndClose",      "EnergyOpen",     "Energy",    true},
    {"GameAndClose",      "MapsOpen",       "Map",       true},
    {"GameAndClose",      "StoreOpen",      "Store",     true},
    {"GameAndClose",      "PotionsOpen",    "Potions",   false},
    {"GameAndClose",      "RebirthOpen",    "Rebirth",   false},
    {"GameStore",         "AlgorithmsOpen", "Algorithm", false},
    {"SettingsOpenClose", "SettingsOpen",   "Settings",  false},
};
// clang-format on

const std::string prefix = "SceneManager.";

}  // namespace

void layoutPanels(SceneBuilder& build, SceneManager& scene) {
    Panel& game = build.panel(prefix + "GameP", nullptr, "main");
    scene.GameP = &game;

    Panel& tabBar = build.panel("GameScene.TabBar", &game, "tabbar");
    // The shop's own tab: back to the current area's GPUs.
    build.button("GameScene.TabBar.Shop", &tabBar, "tabbar-button", "SceneManager.ChangeMapArea", "GameGPU",
                 "Shop");
    Panel& menu = build.panel("GameScene.Menu", &game, "menu");
    for (const OpenButton& b : menuButtons) {
        build.button(prefix + b.id, b.inTabBar ? &tabBar : &menu,
                     b.inTabBar ? "tabbar-button" : "menu-button", prefix + b.handler, b.id, b.caption);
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
                     o.closeCaption);
    }

    // The map's area buttons sit on its area cards (MapLayout.cpp).
}
