/*
 * Drives the panels from tables: each id has a row of steps, and a handler finds the row and runs
 * its steps in order. Moving between areas is done in code instead, because it depends on which
 * GPU panel is on screen. No separate variable holds the area, so hiding or showing a GPU panel
 * also changes what counts as current. The same tables supply the ids that handlerTable()
 * registers, which keeps the two in step.
 */
#include "game/SceneManager.h"

#include <cstdint>
#include <vector>

#include "game/Algorithms.h"
#include "game/OverlayPanels.h"
#include "host/AppHost.h"

namespace {

using PanelField = Panel* SceneManager::*;

// One step of an id: a panel shown, hidden or turned over, every overlay closed, or the hash
// algorithm's notice hidden.
enum class Act : uint8_t { Show, Hide, Toggle, CloseOverlays, HideAlgorithmInfo };
// CloseOverlays and HideAlgorithmInfo carry no panel. The member pointer is then null and must not
// be applied to a scene, so run() reads it only for Show, Hide and Toggle.
struct PanelStep {
    Act act;
    PanelField panel = nullptr;
};

// One id of a handler and its steps, in order.
struct IdRow {
    const char* id;
    std::vector<PanelStep> steps;
};

PanelStep show(PanelField p) {
    return {Act::Show, p};
}
PanelStep hide(PanelField p) {
    return {Act::Hide, p};
}
PanelStep toggle(PanelField p) {
    return {Act::Toggle, p};
}
constexpr PanelStep closeOverlays{Act::CloseOverlays};
constexpr PanelStep hideAlgorithmInfo{Act::HideAlgorithmInfo};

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
    {"OfflineGainBuyComplete",
     {hide(&S::OfflineGain), hide(&S::OfflineGain3xConfirm), hide(&S::OfflineGain3xOk)}},
    {"RebirthConfirmClose", {hide(&S::RebirthConfirm)}},
};

// The privacy policy trades places with Settings: opening it hides Settings and closing it brings
// Settings back. The guide leaves Settings as it is.
const std::vector<IdRow> settingsIds = {
    {"SettingsOpen", {show(&S::Settings)}},
    {"SettingsClose", {hide(&S::Settings)}},
    {"GuideOpen", {show(&S::Guide)}},
    {"GuideClose", {hide(&S::Guide)}},
    {"PrivacyPolicyOpen", {hide(&S::Settings), show(&S::PrivacyPandTermofuse)}},
    {"PrivacyPolicyClose", {show(&S::Settings), hide(&S::PrivacyPandTermofuse)}},
    {"PermissionClose", {hide(&S::PermissionNew), show(&S::Guide)}},  // the guide follows the consent
    {"ImportConfirmClose", {hide(&S::ImportConfirm)}},
    {"SyncConfirmClose", {hide(&S::SyncConfirm)}},
};

// Order matters in rows that begin with closeOverlays: the panel is shown afterwards, so it stays
// up even if GameS closes it as an overlay. SlotClose hides both slot panels, so one id serves
// whichever was open.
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
    {"EnoughDiamondClose", {closeOverlays, show(&S::Store)}},
    {"AlgorithmsOpen", {closeOverlays, show(&S::AlgorithmsP), hideAlgorithmInfo}},
    {"AlgorithmsOpenClose", {toggle(&S::AlgorithmsP)}},
};
// clang-format on

void setShown(Panel* panel, bool shown) {
    // A panel field that was never filled is skipped, so a row may name panels that a screen does
    // not have.
    if (panel)
        panel->setShown(shown);
}

void run(SceneManager& scene, const PanelStep& step) {
    switch (step.act) {
        case Act::Show:
            setShown(scene.*step.panel, true);
            break;
        case Act::Hide:
            setShown(scene.*step.panel, false);
            break;
        case Act::Toggle:
            // Turns over the panel's own shown flag, so it stays right however the panel was last
            // shown or hidden.
            if (Panel* panel = scene.*step.panel)
                panel->setShown(!panel->shown());
            break;
        case Act::CloseOverlays:
            // GameS also puts the time scale back to 1, so a row with this step does that too.
            scene.GameS();
            break;
        case Act::HideAlgorithmInfo:
            // Both the algorithms controller and its notice may be unset.
            if (scene.algorithms && scene.algorithms->InfoObject)
                scene.algorithms->InfoObject->setShown(false);
            break;
    }
}

// Runs the row of `id`, if the table has one.
void runRow(SceneManager& scene, const std::vector<IdRow>& table, const std::string& id) {
    // The first row with the id wins and ends the search, so a second row with the same id would
    // never run. An unknown id changes nothing.
    for (const IdRow& row : table) {
        if (id != row.id)
            continue;
        for (const PanelStep& step : row.steps)
            run(scene, step);
        return;
    }
}

std::vector<std::string> idsOf(const std::vector<IdRow>& table) {
    std::vector<std::string> ids;
    for (const IdRow& row : table)
        ids.emplace_back(row.id);
    return ids;
}

// Area 3 gives "GoArea3". ChangeMapArea and handlerTable both build the id here, so the registered
// ids match the ones compared.
std::string goAreaId(int area) {
    return "GoArea" + std::to_string(area);
}

}  // namespace

// Shows area 1's GPU panel before anything asks for the current area; with no GPU panel on screen
// that answer would be 0. GameS then closes the overlays it is marked to close.
void SceneManager::Start() {
    setShown(GameP, true);
    setShown(gpuPanel(1), true);  // area 1 is the current area
    GameS();
}

// Closes only the overlays flagged for it and leaves the others as they are. The time scale is set
// to 1 even when no overlay was open.
void SceneManager::GameS() {
    for (const OverlayPanel& overlay : overlayPanels) {
        if (overlay.closedByGameS)
            setShown(this->*overlay.field, false);
    }
    host_.setTimeScale(1.0f);
}

// The algorithms panel is hidden before the lookup, so it goes even when the id has no row.
void SceneManager::GameAndClose(const std::string& id) {
    setShown(AlgorithmsP, false);
    runRow(*this, gameAndCloseIds, id);
}

void SceneManager::SettingsOpenClose(const std::string& id) {
    setShown(AlgorithmsP, false);
    runRow(*this, settingsIds, id);
}

// Unlike the two handlers above, this does not hide the algorithms panel first.
// AlgorithmsOpenClose toggles that panel, and hiding it beforehand would make every toggle open
// it.
void SceneManager::GameStore(const std::string& id) {
    runRow(*this, storeIds, id);
}

// Asks onScreen() rather than the shown flag that the handlers set. Areas count from 1, which
// leaves 0 free to mean none.
int SceneManager::currentAreaOnScreen() const {
    for (int area = 1; area <= areaCount; ++area) {
        if (gpuPanel(area) && gpuPanel(area)->onScreen())
            return area;
    }
    return 0;
}

void SceneManager::ChangeMapArea(const std::string& id) {
    for (int area = 1; area <= areaCount; ++area) {
        if (id != goAreaId(area))
            continue;
        // Everything is hidden before the target is shown, so at most one area's panel remains.
        // "GoArea3" hides all GPU and energy panels, shows GPU panel 3 and closes the map;
        // arriving in an area thus lands on its GPU shop, never its energy shop.
        AllCloseEnergyArea();
        AllCloseGPUArea();
        setShown(gpuPanel(area), true);
        setShown(Maps, false);
        return;
    }
    if (id == "GameGPU") {
        AllCloseEnergyArea();
        const int current = currentAreaOnScreen();
        // With no current area, the loop below would match nothing and hide every GPU panel, so
        // they are left alone. The energy panels are already closed by then.
        if (current == 0)
            return;
        for (int area = 1; area <= areaCount; ++area)
            setShown(gpuPanel(area), area == current);
    } else if (id == "GameEnergy") {
        // The GPU panels are not touched in this branch. The area's GPU panel stays shown beneath
        // the switch, which is how a later GameGPU or GameEnergy can still find the area.
        const int current = currentAreaOnScreen();
        if (current == 0)
            return;
        for (int area = 1; area <= areaCount; ++area)
            setShown(energyPanel(area), area == current);
    }
}

// The current area is read from these panels, so once they are hidden there is none until one is
// shown again. ChangeMapArea therefore shows its target right after calling this.
void SceneManager::AllCloseGPUArea() {
    for (Panel* panel : Gamegpu)
        setShown(panel, false);
}

void SceneManager::AllCloseEnergyArea() {
    for (Panel* panel : Gameenergy)
        setShown(panel, false);
}

const std::vector<HandlerRow<SceneManager>>& SceneManager::handlerTable() {
    // Built once, on the first call, and then shared. It reads the id tables above, which are
    // filled during static initialisation, so it must not be called from another static's
    // initialiser.
    static const std::vector<HandlerRow<SceneManager>> table = [] {
        std::vector<std::string> mapIds;
        for (int area = 1; area <= areaCount; ++area)
            mapIds.push_back(goAreaId(area));
        mapIds.emplace_back("GameGPU");
        mapIds.emplace_back("GameEnergy");
        return std::vector<HandlerRow<SceneManager>>{
            idHandler("GameAndClose", &S::GameAndClose, idsOf(gameAndCloseIds)),
            idHandler("ChangeMapArea", &S::ChangeMapArea, mapIds),
            idHandler("SettingsOpenClose", &S::SettingsOpenClose, idsOf(settingsIds)),
            idHandler("GameStore", &S::GameStore, idsOf(storeIds)),
            plainHandler("GameS", &S::GameS),
            plainHandler("AllCloseGPUArea", &S::AllCloseGPUArea),
            plainHandler("AllCloseEnergyArea", &S::AllCloseEnergyArea),
        };
    }();
    return table;
}
