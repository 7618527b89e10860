// PotionsSystem: the timed boost potions. A use takes one from a kind's stock and adds half an hour
// to its timer; each frame the running timers count down and set their kind's income fields,
// which the production reads. At start-up it charges the time away against the timers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/ControllerState.h"
#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class BaseSystem;
class SceneManager;

// One kind of potion: its record fields and what its incomes hold while it runs and while idle.
struct PotionKind {
    struct Income {
        int32_t PlayerData::*field;
        int32_t running;
        int32_t idle;
    };
    const char* name;   // "Mining2x": the labels are <name>Time and <name>AmountText
    const char* useId;  // "2xMiningUSE"
    const char* title;  // "Mining x2": the kind in words
    int32_t PlayerData::*amount;
    float PlayerData::*timer;
    std::vector<Income> incomes;
};

inline constexpr int potionKindCount = 9;

class PotionsSystem : public Controller, public HasState {
public:
    PotionsSystem(AppHost& host, BaseSystem& base, SceneManager& scene)
        : baseystem(base), scenemanager(scene), host_(host) {}
    const char* name() const override { return "PotionsSystem"; }
    void Update(float deltaTime) override;

    // The kinds in the order the countdown visits them: mining 2, 3, 5, 10, energy 2, 3, 5, 10, huge.
    static const std::array<PotionKind, potionKindCount>& kinds();
    // Seconds one use adds to its kind's timer.
    static constexpr float useSeconds = 1800.0f;

    BaseSystem& baseystem;
    SceneManager& scenemanager;
    Label* TotalMiningMulti = nullptr;
    Label* EnergyMiningMulti = nullptr;
    Label* EXPMiningMulti = nullptr;
    // Mining2xTime ... Huge30xTime and Mining2xAmountText ... Huge30xAmountText, in kinds() order.
    std::array<Label*, potionKindCount> timeLabels{};
    std::array<Label*, potionKindCount> amountLabels{};
    // The use buttons, in kinds() order: one with no stock looks unavailable (and says why when
    // pressed).
    std::array<Button*, potionKindCount> useButtons{};

    // Uses one potion of the kind with that use id ("2xMiningUSE" ... "30xHugeUSE").
    void PotionsUSE(const std::string& PotionsID);
    // The start-up catch-up: charges the time since the last save against the running timers.
    void GameTimerOfflineAd();

    // The remaining time as the timer labels show it: "01:30:00" above an hour, else "01:30".
    static std::string timerText(float seconds);

    static const std::vector<HandlerRow<PotionsSystem>>& handlerTable();
    // Every potion field lives in the record; the controller keeps none of its own.
    std::vector<StateField> stateFields() override { return {}; }

private:
    void writePanel(const PlayerData& data);

    AppHost& host_;
};
