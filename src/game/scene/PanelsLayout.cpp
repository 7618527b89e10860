// The panels of the game screen: the main panel with the fourteen area shops inside it, and the
// overlays above it, each with its close button; the main panel's buttons that open them.
#include <string>

#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

using PanelField = Panel* SceneManager::*;
using S = SceneManager;

struct OverlaySpec {
    PanelField field;
    const char* name;   // the field's name, the second part of the address
    const char* role;   // "sheet" (a full panel) or "dialog" (a small notice or confirmation)
    const char* title;
    const char* closeHandler;  // the close button's handler and id; none when null
    const char* closeId;
};

// clang-format off
const OverlaySpec overlays[] = {
    // field                   name                    role      title                          close handler          close id
    {&S::Settings,             "Settings",             "sheet",  "Settings",                    "SettingsOpenClose",   "SettingsClose"},
    {&S::Guide,                "Guide",                "sheet",  "How to play",                 "SettingsOpenClose",   "GuideClose"},
    {&S::Rebirth,              "Rebirth",              "sheet",  "Rebirth",                     "GameAndClose",        "RebirthClose"},
    {&S::Store,                "Store",                "sheet",  "Diamond store",               "GameAndClose",        "StoreClose"},
    {&S::Energy,               "Energy",               "sheet",  "Energy",                      "GameAndClose",        "EnergyClose"},
    {&S::Trade,                "Trade",                "sheet",  "Sell BTC",                    "GameAndClose",        "TradeClose"},
    {&S::Leader,               "Leader",               "sheet",  "Leaderboard",                 "GameAndClose",        "LeaderClose"},
    {&S::PermissionNew,        "PermissionNew",        "dialog", "Welcome",                     "SettingsOpenClose",   "PermissionClose"},
    {&S::PrivacyPandTermofuse, "PrivacyPandTermofuse", "sheet",  "Privacy policy and terms",    "SettingsOpenClose",   "PrivacyPolicyClose"},
    {&S::Potions,              "Potions",              "sheet",  "Potions",                     "GameAndClose",        "PotionsClose"},
    {&S::Maps,                 "Maps",                 "sheet",  "Map",                         "GameAndClose",        "MapsClose"},
    {&S::Instant6hCP,          "Instant6hCP",          "dialog", "Instant 6 hours",             "GameStore",           "Instant6hClose"},
    {&S::Instant3dCP,          "Instant3dCP",          "dialog", "Instant 3 days",              "GameStore",           "Instant3dClose"},
    {&S::Slotupgrade300,       "Slotupgrade300",       "dialog", "300 more slots",              "GameStore",           "SlotClose"},
    {&S::Slotupgrade3000,      "Slotupgrade3000",      "dialog", "3000 more slots",             "GameStore",           "SlotClose"},
    {&S::Energy2xWant,         "Energy2xWant",         "dialog", "Permanent 2x energy",         "GameStore",           "2xEnergyWantClose"},
    {&S::Mining2xWant,         "Mining2xWant",         "dialog", "Permanent 2x mining",         "GameStore",           "2xMiningWantClose"},
    {&S::Exp2xWant,            "Exp2xWant",            "dialog", "Permanent 2x experience",     "GameStore",           "2xExpWantClose"},
    {&S::Potions2xMining,      "Potions2xMining",      "dialog", "2x mining potion",            "GameStore",           "2xMiningPotionsClose"},
    {&S::Potions3xMining,      "Potions3xMining",      "dialog", "3x mining potion",            "GameStore",           "3xMiningPotionsClose"},
    {&S::Potions5xMining,      "Potions5xMining",      "dialog", "5x mining potion",            "GameStore",           "5xMiningPotionsClose"},
    {&S::Potions10xMining,     "Potions10xMining",     "dialog", "10x mining potion",           "GameStore",           "10xMiningPotionsClose"},
    {&S::Potions2xEnergy,      "Potions2xEnergy",      "dialog", "2x energy potion",            "GameStore",           "2xEnergyPotionsClose"},
    {&S::Potions3xEnergy,      "Potions3xEnergy",      "dialog", "3x energy potion",            "GameStore",           "3xEnergyPotionsClose"},
    {&S::Potions5xEnergy,      "Potions5xEnergy",      "dialog", "5x energy potion",            "GameStore",           "5xEnergyPotionsClose"},
    {&S::Potions10xEnergy,     "Potions10xEnergy",     "dialog", "10x energy potion",           "GameStore",           "10xEnergyPotionsClose"},
    {&S::HugePotions30x,       "HugePotions30x",       "dialog", "Huge 30x potion",             "GameStore",           "HugePotions30xClose"},
    {&S::DailyRewards,         "DailyRewards",         "sheet",  "Daily rewards",               "GameStore",           "DailyRewardsClose"},
    {&S::OfflineGain,          "OfflineGain",          "dialog", "Welcome back",                "GameAndClose",        "OfflineGainClose"},
    {&S::OfflineGain3xConfirm, "OfflineGain3xConfirm", "dialog", "Triple the earnings?",        "GameAndClose",        "OfflineGain3xClose"},
    {&S::OfflineGain3xOk,      "OfflineGain3xOk",      "dialog", "Earnings tripled",            "GameAndClose",        "OfflineGainBuyComplete"},
    {&S::EnoughDiamond,        "EnoughDiamond",        "dialog", "Not enough diamonds",         "GameStore",           "EnoughDiamondClose"},
    {&S::Inventoryorenough,    "Inventoryorenough",    "dialog", "Not enough slots or Cash",    "GameStore",           "InventoryenoughP"},
    {&S::AlgorithmsP,          "AlgorithmsP",          "sheet",  "Hash algorithm",              "GameStore",           "AlgorithmsOpenClose"},
    {&S::Ad5MinRewarded,       "Ad5MinRewarded",       "dialog", "Watch an advert",             "GameAndClose",        "Ad5MinRewardedClose"},
};

// The main panel's buttons that open an overlay.
struct OpenButton {
    const char* handler;
    const char* id;
    const char* caption;
};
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
        build.button(prefix + b.id, &menu, "menu-button", std::string("SceneManager.") + b.handler, b.id, b.caption);
    }

    Panel& tabs = build.panel("GameScene.ShopTabs", &game, "tabs");
    build.button(prefix + "GameGPU", &tabs, "tab", "SceneManager.ChangeMapArea", "GameGPU", "GPUs");
    build.button(prefix + "GameEnergy", &tabs, "tab", "SceneManager.ChangeMapArea", "GameEnergy", "Energy");

    // The shops, in the field order: GPU then energy panel of each area. Hidden until navigation
    // shows the current area's.
    for (int area = 1; area <= areaCount; ++area) {
        const std::string suffix = area == 1 ? "" : std::to_string(area);
        scene.Gamegpu[area - 1] = &build.panel(prefix + "Gamegpu" + suffix, &game, "shop-gpu", false);
        scene.Gameenergy[area - 1] = &build.panel(prefix + "Gameenergy" + suffix, &game, "shop-energy", false);
    }

    for (const OverlaySpec& o : overlays) {
        Panel& panel = build.panel(prefix + o.name, nullptr, o.role, false);
        scene.*o.field = &panel;
        build.label(prefix + o.name + "Title", &panel, "title", o.title);
        if (o.closeHandler) {
            build.button(prefix + o.name + "." + o.closeId, &panel, "close", std::string("SceneManager.") + o.closeHandler,
                         o.closeId, "Close");
        }
    }

    // The map's area buttons sit on its area cards (MapLayout.cpp).
}
