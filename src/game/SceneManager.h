// SceneManager: the panels of the game screen and the handlers that show and hide them. Which
// panels are shown is its only state; the current area is the one whose GPU shop panel is shown.
#pragma once

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "game/base/Family.h"
#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class Algorithms;

class SceneManager : public Controller {
public:
    explicit SceneManager(AppHost& host) : host_(host) {}
    const char* name() const override { return "SceneManager"; }
    void Start() override;

    Algorithms* algorithms = nullptr;

    Panel* GameP = nullptr;
    Panel* Settings = nullptr;
    Panel* Guide = nullptr;
    Panel* Rebirth = nullptr;
    Panel* Store = nullptr;
    Panel* Energy = nullptr;
    Panel* Trade = nullptr;
    Panel* Leader = nullptr;
    Panel* PermissionNew = nullptr;
    Panel* PrivacyPandTermofuse = nullptr;
    Panel* Potions = nullptr;
    Panel* Maps = nullptr;
    // Gamegpu, Gamegpu2 ... Gamegpu7 and Gameenergy ... Gameenergy7, by area 1..7.
    std::array<Panel*, areaCount> Gamegpu{};
    std::array<Panel*, areaCount> Gameenergy{};
    Panel* Instant6hCP = nullptr;
    Panel* Instant3dCP = nullptr;
    Panel* Slotupgrade300 = nullptr;
    Panel* Slotupgrade3000 = nullptr;
    Panel* Energy2xWant = nullptr;
    Panel* Mining2xWant = nullptr;
    Panel* Exp2xWant = nullptr;
    Panel* Potions2xMining = nullptr;
    Panel* Potions3xMining = nullptr;
    Panel* Potions5xMining = nullptr;
    Panel* Potions10xMining = nullptr;
    Panel* Potions2xEnergy = nullptr;
    Panel* Potions3xEnergy = nullptr;
    Panel* Potions5xEnergy = nullptr;
    Panel* Potions10xEnergy = nullptr;
    Panel* HugePotions30x = nullptr;
    Panel* DailyRewards = nullptr;
    Panel* OfflineGain = nullptr;
    Panel* OfflineGain3xConfirm = nullptr;
    Panel* OfflineGain3xOk = nullptr;
    Panel* EnoughDiamond = nullptr;
    Panel* Inventoryorenough = nullptr;
    Panel* AlgorithmsP = nullptr;
    Panel* Ad5MinRewarded = nullptr;
    // The questions before a step that cannot be undone: a rebirth, an import over the live game.
    Panel* RebirthConfirm = nullptr;
    Panel* ImportConfirm = nullptr;
    // Which game to play when another device's game arrives (a code taken, both devices played).
    Panel* SyncConfirm = nullptr;

    Panel* gpuPanel(int area) const { return Gamegpu[area - 1]; }
    Panel* energyPanel(int area) const { return Gameenergy[area - 1]; }
    // One area's shop of a family: Gamegpu or Gameenergy.
    Panel* shopPanel(Family family, int area) const {
        return (this->*shopPanels[familyIndex(family)])[area - 1];
    }

    void GameAndClose(const std::string& id);
    void ChangeMapArea(const std::string& id);
    void SettingsOpenClose(const std::string& id);
    void GameStore(const std::string& id);
    void GameS();
    void AllCloseGPUArea();
    void AllCloseEnergyArea();

    static const std::vector<HandlerRow<SceneManager>>& handlerTable();

    // The first area (1..7) whose GPU panel is on screen, or 0.
    int currentAreaOnScreen() const;

private:
    static constexpr std::array<Panel*, areaCount> SceneManager::*shopPanels[] = {&SceneManager::Gamegpu,
                                                                                  &SceneManager::Gameenergy};
    static_assert(std::size(shopPanels) == familyCount);

    AppHost& host_;
};
