#include "game/SceneManager.h"

#include <initializer_list>
#include <vector>

#include "game/Algorithms.h"
#include "host/AppHost.h"

namespace {

using PanelField = Panel* SceneManager::*;

// One panel shown or hidden.
struct PanelStep {
    PanelField panel;
    bool show;
};

// One id of a handler: the panels it shows and hides, in order.
struct IdRow {
    const char* id;
    std::vector<PanelStep> steps;
};

PanelStep show(PanelField p) { return {p, true}; }
PanelStep hide(PanelField p) { return {p, false}; }

using S = SceneManager;

// One id a line, however long; the overlays packed.
// clang-format off
const std::vector<IdRow> gameAndCloseIds = {
    {"StoreOpen", {show(&S::Store)}},
    {"StoreClose", {hide(&S::Store)}},
    {"EnergyOpen", {show(&S::Energy)}},
    {"EnergyClose", {hide(&S::Energy)}},
    {"TradeOpen", {show(&S::Trade)}},
    {"TradeClose", {hide(&S::Trade)}},
    {"RebirthOpen", {show(&S::Rebirth)}},
    {"RebirthClose", {hide(&S::Rebirth)}},
    {"LeaderOpen", {show(&S::Leader)}},
    {"LeaderClose", {hide(&S::Leader)}},
    {"PotionsOpen", {show(&S::Potions)}},
    {"PotionsClose", {hide(&S::Potions)}},
    {"MapsOpen", {show(&S::Maps)}},
    {"MapsClose", {hide(&S::Maps)}},
    {"Ad5MinRewardedOpen", {show(&S::Ad5MinRewarded)}},
    {"Ad5MinRewardedClose", {hide(&S::Ad5MinRewarded)}},
    {"OfflineGainClose", {hide(&S::OfflineGain)}},
    {"OfflineGain3xOpen", {show(&S::OfflineGain3xConfirm)}},
    {"OfflineGain3xClose", {hide(&S::OfflineGain3xConfirm)}},
    {"OfflineGain3xYes", {show(&S::OfflineGain3xOk), hide(&S::OfflineGain3xConfirm)}},
    {"OfflineGainBuyComplete", {hide(&S::OfflineGain), hide(&S::OfflineGain3xConfirm), hide(&S::OfflineGain3xOk)}},
};

const std::vector<IdRow> settingsIds = {
    {"SettingsOpen", {show(&S::Settings)}},
    {"SettingsClose", {hide(&S::Settings)}},
    {"GuideOpen", {show(&S::Guide)}},
    {"GuideClose", {hide(&S::Guide)}},
    {"PrivacyPolicyOpen", {hide(&S::Settings), show(&S::PrivacyPandTermofuse)}},
    {"PrivacyPolicyClose", {show(&S::Settings), hide(&S::PrivacyPandTermofuse)}},
    {"PermissionClose", {hide(&S::PermissionNew), show(&S::Guide)}},  // the guide follows the consent
};

// The store's simple ids; "EnoughDiamondClose", "AlgorithmsOpen" and "AlgorithmsOpenClose" do
// more and are handled in GameStore itself.
const std::vector<IdRow> storeIds = {
    {"Instant6hOpen", {show(&S::Instant6hCP)}},
    {"Instant6hClose", {hide(&S::Instant6hCP)}},
    {"Instant3dOpen", {show(&S::Instant3dCP)}},
    {"Instant3dClose", {hide(&S::Instant3dCP)}},
    {"Slot300Open", {show(&S::Slotupgrade300)}},
    {"Slot3000Open", {show(&S::Slotupgrade3000)}},
    {"SlotClose", {hide(&S::Slotupgrade300), hide(&S::Slotupgrade3000)}},
    {"2xEnergyWantOpen", {show(&S::Energy2xWant)}},
    {"2xEnergyWantClose", {hide(&S::Energy2xWant)}},
    {"2xMiningWantOpen", {show(&S::Mining2xWant)}},
    {"2xMiningWantClose", {hide(&S::Mining2xWant)}},
    {"2xExpWantOpen", {show(&S::Exp2xWant)}},
    {"2xExpWantClose", {hide(&S::Exp2xWant)}},
    {"2xMiningPotionsOpen", {show(&S::Potions2xMining)}},
    {"2xMiningPotionsClose", {hide(&S::Potions2xMining)}},
    {"3xMiningPotionsOpen", {show(&S::Potions3xMining)}},
    {"3xMiningPotionsClose", {hide(&S::Potions3xMining)}},
    {"5xMiningPotionsOpen", {show(&S::Potions5xMining)}},
    {"5xMiningPotionsClose", {hide(&S::Potions5xMining)}},
    {"10xMiningPotionsOpen", {show(&S::Potions10xMining)}},
    {"10xMiningPotionsClose", {hide(&S::Potions10xMining)}},
    {"2xEnergyPotionsOpen", {show(&S::Potions2xEnergy)}},
    {"2xEnergyPotionsClose", {hide(&S::Potions2xEnergy)}},
    {"3xEnergyPotionsOpen", {show(&S::Potions3xEnergy)}},
    {"3xEnergyPotionsClose", {hide(&S::Potions3xEnergy)}},
    {"5xEnergyPotionsOpen", {show(&S::Potions5xEnergy)}},
    {"5xEnergyPotionsClose", {hide(&S::Potions5xEnergy)}},
    {"10xEnergyPotionsOpen", {show(&S::Potions10xEnergy)}},
    {"10xEnergyPotionsClose", {hide(&S::Potions10xEnergy)}},
    {"HugePotions30xOpen", {show(&S::HugePotions30x)}},
    {"HugePotions30xClose", {hide(&S::HugePotions30x)}},
    {"DailyRewardsOpen", {hide(&S::Store), show(&S::DailyRewards)}},  // the rewards take the store's place
    {"DailyRewardsClose", {show(&S::Store), hide(&S::DailyRewards)}},
    {"InventoryenoughP", {hide(&S::Inventoryorenough)}},
};

// Every overlay, in the order GameS hides them.
const PanelField overlays[] = {
    &S::Settings, &S::Guide, &S::Rebirth, &S::Store, &S::Energy, &S::Trade, &S::Leader,
    &S::PrivacyPandTermofuse, &S::PermissionNew, &S::Potions, &S::Maps, &S::Instant6hCP, &S::Instant3dCP,
    &S::Slotupgrade300, &S::Slotupgrade3000, &S::Energy2xWant, &S::Mining2xWant, &S::Exp2xWant,
    &S::Potions2xMining, &S::Potions3xMining, &S::Potions5xMining, &S::Potions10xMining, &S::Potions2xEnergy,
    &S::Potions3xEnergy, &S::Potions5xEnergy, &S::Potions10xEnergy, &S::HugePotions30x, &S::DailyRewards,
    &S::OfflineGain3xConfirm, &S::OfflineGain3xOk, &S::Inventoryorenough, &S::EnoughDiamond, &S::AlgorithmsP,
    &S::Ad5MinRewarded,
};
// clang-format on

void setShown(Panel* panel, bool shown) {
    if (panel) panel->setShown(shown);
}

// Runs the row of `id`; false when the table has no such id.
bool runRow(SceneManager& scene, const std::vector<IdRow>& table, const std::string& id) {
    for (const IdRow& row : table) {
        if (id != row.id) continue;
        for (const PanelStep& step : row.steps) setShown(scene.*step.panel, step.show);
        return true;
    }
    return false;
}

std::vector<std::string> idsOf(const std::vector<IdRow>& table, std::initializer_list<const char*> extra = {}) {
    std::vector<std::string> ids;
    for (const IdRow& row : table) ids.emplace_back(row.id);
    for (const char* id : extra) ids.emplace_back(id);
    return ids;
}

std::string goAreaId(int area) { return "GoArea" + std::to_string(area); }

}  // namespace

void SceneManager::Start() {
    setShown(GameP, true);
    setShown(gpuPanel(1), true);  // area 1 is the current area
    GameS();
}

void SceneManager::GameS() {
    for (PanelField panel : overlays) setShown(this->*panel, false);
    host_.setTimeScale(1.0f);
}

void SceneManager::GameAndClose(const std::string& id) {
    setShown(AlgorithmsP, false);
    runRow(*this, gameAndCloseIds, id);
}

void SceneManager::SettingsOpenClose(const std::string& id) {
    setShown(AlgorithmsP, false);
    runRow(*this, settingsIds, id);
}

void SceneManager::GameStore(const std::string& id) {
    if (runRow(*this, storeIds, id)) return;
    if (id == "EnoughDiamondClose") {
        GameS();
        setShown(Store, true);
    } else if (id == "AlgorithmsOpen") {
        GameS();
        setShown(AlgorithmsP, true);
        if (algorithms && algorithms->InfoObject) algorithms->InfoObject->setShown(false);
    } else if (id == "AlgorithmsOpenClose") {
        if (AlgorithmsP) AlgorithmsP->setShown(!AlgorithmsP->shown());
    }
}

int SceneManager::currentAreaOnScreen() const {
    for (int area = 1; area <= areaCount; ++area) {
        if (gpuPanel(area) && gpuPanel(area)->onScreen()) return area;
    }
    return 0;
}

void SceneManager::ChangeMapArea(const std::string& id) {
    for (int area = 1; area <= areaCount; ++area) {
        if (id != goAreaId(area)) continue;
        AllCloseEnergyArea();
        AllCloseGPUArea();
        setShown(gpuPanel(area), true);
        setShown(Maps, false);
        return;
    }
    if (id == "GameGPU") {
        AllCloseEnergyArea();
        const int current = currentAreaOnScreen();
        if (current == 0) return;
        for (int area = 1; area <= areaCount; ++area) setShown(gpuPanel(area), area == current);
    } else if (id == "GameEnergy") {
        const int current = currentAreaOnScreen();
        if (current == 0) return;
        for (int area = 1; area <= areaCount; ++area) setShown(energyPanel(area), area == current);
    }
}

void SceneManager::AllCloseGPUArea() {
    for (Panel* panel : Gamegpu) setShown(panel, false);
}

void SceneManager::AllCloseEnergyArea() {
    for (Panel* panel : Gameenergy) setShown(panel, false);
}

const std::vector<std::string>& SceneManager::handlerIds(const std::string& handler) {
    static const std::vector<std::string> none;
    static const std::vector<std::string> gameAndClose = idsOf(gameAndCloseIds);
    static const std::vector<std::string> settings = idsOf(settingsIds);
    static const std::vector<std::string> store =
        idsOf(storeIds, {"EnoughDiamondClose", "AlgorithmsOpen", "AlgorithmsOpenClose"});
    static const std::vector<std::string> mapArea = [] {
        std::vector<std::string> ids;
        for (int area = 1; area <= areaCount; ++area) ids.push_back(goAreaId(area));
        ids.emplace_back("GameGPU");
        ids.emplace_back("GameEnergy");
        return ids;
    }();
    if (handler == "GameAndClose") return gameAndClose;
    if (handler == "SettingsOpenClose") return settings;
    if (handler == "GameStore") return store;
    if (handler == "ChangeMapArea") return mapArea;
    return none;
}
