// BaseSystem: the central controller. It owns the live record, loads or creates it when the game
// screen starts, turns the hardware owned into BTC every frame, saves every half second and in the
// frame of any press that changed the record, and answers the totals the other controllers need.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/base/Counts.h"
#include "game/base/Family.h"
#include "game/base/NumberText.h"
#include "game/base/PlayerData.h"
#include "game/base/TotalsCache.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class PlayerStore;

class BaseSystem : public Controller {
public:
    BaseSystem(AppHost& host, PlayerStore& store) : host_(host), store_(store) {}
    const char* name() const override { return "BaseSystem"; }
    void Start() override;
    void Update(float deltaTime) override;

    // [SECTION] What the screen hands it at wiring: the panels it writes or shows, and what the
    // controllers above the record know, as callbacks
    struct Wiring {
        Panel* welcome = nullptr;  // shown on a first run (SceneManager.PermissionNew)
        // Shown when a purchase lacks the slots or the Cash (SceneManager.Inventoryorenough).
        Panel* refusal = nullptr;
        Panel* gamePanel = nullptr;    // holds the slot counter (SceneManager.GameP)
        Panel* tradePanel = nullptr;   // SceneManager.Trade
        Panel* energyPanel = nullptr;  // SceneManager.Energy
        // Each area's shop by family (SceneManager.Gamegpu..., SceneManager.Gameenergy...).
        std::array<std::array<Panel*, areaCount>, familyCount> shopPanels{};
        std::function<float()> algorithmFactor;  // the hash algorithm's factor on the mining rate
        std::function<int32_t()> batchSize;      // units a shop press trades; 0 outside the three modes
        std::function<double()> bitcoinPrice;    // USD per BTC, 0 before the first answer
        // The catch-ups that measure the time away from "OfflineTime", run in this order right after
        // the record is loaded or made.
        std::function<void()> offlineEarningsCatchUp;  // OfflineManager.LoadOfflineProduction
        std::function<void()> speedBoostCatchUp;       // AdManager.GameTimerOfflineAd
        std::function<void()> potionsCatchUp;          // PotionsSystem.GameTimerOfflineAd
    };
    void wire(Wiring wiring) { wiring_ = std::move(wiring); }
    std::vector<std::string> unwired() const override;
    // The shop's batch (0 outside the three modes) and the price, as the wiring hands them over.
    int32_t batchSize() const { return wiring_.batchSize(); }
    double bitcoinPrice() const { return wiring_.bitcoinPrice(); }

    PlayerData Data;
    float SaveTimer = 0;
    static constexpr float saveInterval = 0.5f;

    // [SECTION] Keeping what a press changed (BaseSystemSave.cpp)
    // Runs a press (the screen runs every handler through here) or an outside callback (an
    // advert's reward). When it changed the record, this frame's save step writes the main file:
    // once however many presses came, and with the periodic save when that one writes it.
    void keepChanges(const std::function<void()>& run);
    // Writes the live record to the main file at once, outside the rotation of the periodic saves:
    // a daily claim before its preferences, the page hidden or closed. A handler that saves this
    // way saves last, as what it changes after is left to the periodic save.
    void saveNow();
    // A press changed the record and the main file does not hold it yet.
    bool changesPending() const { return changesPending_; }

    // [SECTION] Balance labels
    Label* BTC = nullptr;
    Label* Diamond = nullptr;
    Label* Cash = nullptr;
    Label* BTCPerSecond = nullptr;

    // [SECTION] Labels of the panels, written while their panel is shown
    // One kind's shop row by family, area and kind: GPUNum3A2, GPU3BuyCostA2, GPU3SellCostA2,
    // GPU3PerSecondInfoA2, GPU3UtilizationInfoA2; EneNum2A5, Ene2BuyCostA5, Ene2SellCostA5,
    // Ene2productionInfoA5 (no suffix in area 1).
    KindGrid<RowLabels> rowLabels;

    Label* ExchangeBTCText = nullptr;
    Label* ExchangeBTC20Text = nullptr;
    Label* TotalMultiExcBTCText = nullptr;
    Label* Energyproduction = nullptr;
    Label* Energyutilization = nullptr;
    Label* EnergyBalance = nullptr;
    Label* MiningPercent = nullptr;
    Label* WarningText = nullptr;
    Label* SlotLimit = nullptr;

    // [SECTION] Display
    // One GPU row's count, per-unit rate and per-unit watts.
    void UpdateGPUInfo(Label* gpuNumText, Label* gpuPerSecondText, Label* gpuUtilizationText, int32_t gpuNum,
                       const BigAmount& gpuPower, const BigAmount& mining2x, const BigAmount& gpuUtilization);
    // The energy warning's blink, every half second of game time.
    void ToggleTextVisibility();
    // Colours `EnergyBalance` with an HTML colour ("#RGB", "#RRGGBB", "#RRGGBBAA"); anything
    // else is ignored.
    void ChangeTextColor(const std::string& hexColor);
    void ChangeTextColor1(const std::string& hexColor) { ChangeTextColor(hexColor); }

    // [SECTION] Trading: one GPU and one energy handler per area, ids "BuyGPU1" ... "SellGPU10"
    // and "BuyEnergy1" ... "SellEnergy5"
    void BuySellGPU(const std::string& BSGPUID) { buySell(Family::Gpu, 1, BSGPUID); }
    void BuySellGPUArea2(const std::string& BSGPUID) { buySell(Family::Gpu, 2, BSGPUID); }
    void BuySellGPUArea3(const std::string& BSGPUID) { buySell(Family::Gpu, 3, BSGPUID); }
    void BuySellGPUArea4(const std::string& BSGPUID) { buySell(Family::Gpu, 4, BSGPUID); }
    void BuySellGPUArea5(const std::string& BSGPUID) { buySell(Family::Gpu, 5, BSGPUID); }
    void BuySellGPUArea6(const std::string& BSGPUID) { buySell(Family::Gpu, 6, BSGPUID); }
    void BuySellGPUArea7(const std::string& BSGPUID) { buySell(Family::Gpu, 7, BSGPUID); }
    void BuySellEnergy(const std::string& BSEnergyID) { buySell(Family::Energy, 1, BSEnergyID); }
    void BuySellEnergyArea2(const std::string& BSEnergyID) { buySell(Family::Energy, 2, BSEnergyID); }
    void BuySellEnergyArea3(const std::string& BSEnergyID) { buySell(Family::Energy, 3, BSEnergyID); }
    void BuySellEnergyArea4(const std::string& BSEnergyID) { buySell(Family::Energy, 4, BSEnergyID); }
    void BuySellEnergyArea5(const std::string& BSEnergyID) { buySell(Family::Energy, 5, BSEnergyID); }
    void BuySellEnergyArea6(const std::string& BSEnergyID) { buySell(Family::Energy, 6, BSEnergyID); }
    void BuySellEnergyArea7(const std::string& BSEnergyID) { buySell(Family::Energy, 7, BSEnergyID); }
    // Buys or sells a batch of the kind `id` names in one area's shop of `family`.
    void buySell(Family family, int area, const std::string& id);

    // "BuySellGPU", "BuySellGPUArea2" ...; "BuySellEnergy", "BuySellEnergyArea2" ...
    static std::string tradeHandlerName(Family family, int area);

    // [SECTION] Totals of the record. The pooled energy and the GPUs' output are kept between
    // calls, and computed again whenever what they are made of differs (TotalsCache).
    BigAmount GPUTotalCoinsPerS() const;  // after the energy limit, before multipliers
    BigAmount TotalEnergy() const;        // watts produced, with the energy multipliers
    BigAmount EnergyUtilization() const;  // watts consumed by all GPUs
    BigAmount TotalSlot() const;          // hardware units owned in all areas
    // One area's share of GPUTotalCoinsPerS (area 1..7), slowed by the same pooled-energy ratio.
    BigAmount AreaCoinsPerS(int area) const;
    // BTC per second after the whole multiplier chain.
    BigAmount ComputeBTCPerSecond() const;
    // A raw GPU output through the multiplier chain (speed boost, rebirths, store doubling, hash
    // algorithm, mining potions).
    BigAmount WithMiningMultipliers(const BigAmount& raw) const;

    // The sum of the running mining (energy) potions' factors, or 1 when none runs.
    static int32_t MiningPotionFactor(const PlayerData& data);
    static int32_t EnergyPotionFactor(const PlayerData& data);

    // [SECTION] Handlers and small operations
    void OtherButton(const std::string& otherID);
    // The Cash a sale of `btc` pays at `price`: with the rebirth bonus, less the fifth of commission.
    BigAmount SaleCash(const BigAmount& btc, double price) const;
    void FullReset();
    void AddDiamond(int32_t value);
    void AddSlot(int32_t value);
    void AddPotMining2x(int32_t value) { Data.Mining2xAmount = clampedCountSum(Data.Mining2xAmount, value); }
    void AddPotMining3x(int32_t value) { Data.Mining3xAmount = clampedCountSum(Data.Mining3xAmount, value); }
    void AddPotMining5x(int32_t value) { Data.Mining5xAmount = clampedCountSum(Data.Mining5xAmount, value); }
    void AddPotEnergy2x(int32_t value) { Data.Energy2xAmount = clampedCountSum(Data.Energy2xAmount, value); }
    void AddPotEnergy3x(int32_t value) { Data.Energy3xAmount = clampedCountSum(Data.Energy3xAmount, value); }
    void AddPotEnergy5x(int32_t value) { Data.Energy5xAmount = clampedCountSum(Data.Energy5xAmount, value); }

    static const std::vector<HandlerRow<BaseSystem>>& handlerTable();
    const TotalsCache& totalsCache() const { return totals_; }

private:
    // The trading handlers' rows of the handler table, by family and area.
    static std::vector<HandlerRow<BaseSystem>> tradeHandlerRows();
    void writeBalanceLabels();
    void writePanelLabels();
    void writeSlotLabel();
    void writeShop(Family family, int area, int32_t quantity);
    // A row's own figures, other than its prices.
    void writeGpuFigures(RowLabels& labels, int area, int kind);
    void writeEnergyFigures(RowLabels& labels, int area, int kind);
    void writeExchange();
    void writeEnergyOverview();
    void trade(bool buying, KindRecord kind);
    void savePeriodically(float deltaTime);
    // What follows every save: "OfflineTime" now holds a time, so the catch-ups may read it.
    void markSaved();

    AppHost& host_;
    PlayerStore& store_;
    Wiring wiring_;
    TotalsCache totals_;
    // The numbers each label's text was last built from, so an unchanged one is not built again.
    struct RowTexts {
        NumberText num, buyCost, sellCost, perSecondInfo, utilizationInfo, productionInfo;
    };
    KindGrid<RowTexts> rowTexts_;
    struct PanelTexts {
        NumberText cash, diamond, btc, btcPerSecond, slots;
        NumberText exchange, exchange20, exchangeTotal;
        NumberText production, utilization, balance, miningPercent;
    };
    PanelTexts texts_;
    bool changesPending_ = false;
    uint64_t ownSaves_ = 0;  // saveNow calls, so a press that saved itself is not saved twice
};
