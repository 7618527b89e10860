// BaseSystem: the central controller. It owns the live record, loads or creates it when the game
// screen starts, turns the hardware owned into BTC every frame, saves every half second, and
// answers the totals the other controllers need.
#pragma once

#include <cstdint>
#include <string>

#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"

class AppHost;
class PlayerStore;
class SceneManager;
class BitcoinUpdater;
class ProductionMaxBuy;
class Algorithms;

class BaseSystem : public Controller {
public:
    BaseSystem(AppHost& host, PlayerStore& store) : host_(host), store_(store) {}
    const char* name() const override { return "BaseSystem"; }
    void Start() override;
    void Update(float deltaTime) override;

    // [SECTION] References set up with the screen
    SceneManager* Scenemanager = nullptr;
    BitcoinUpdater* Bitcoinupdater = nullptr;
    ProductionMaxBuy* ProMax = nullptr;
    Algorithms* algorithms = nullptr;

    PlayerData Data;
    float SaveTimer = 0;

    // [SECTION] Balance labels
    Label* BTC = nullptr;
    Label* Diamond = nullptr;
    Label* Cash = nullptr;
    Label* BTCPerSecond = nullptr;

    // [SECTION] Totals, recomputed from the record at every call
    BigAmount GPUTotalCoinsPerS() const;  // after the energy limit, before multipliers
    BigAmount TotalEnergy() const;        // watts produced, with the energy multipliers
    BigAmount EnergyUtilization() const;  // watts consumed by all GPUs
    BigAmount TotalSlot() const;          // hardware units owned in all areas
    // BTC per second after the whole multiplier chain.
    BigAmount ComputeBTCPerSecond() const;

    // The sum of the running mining (energy) potions' factors, or 1 when none runs.
    static int32_t MiningPotionFactor(const PlayerData& data);
    static int32_t EnergyPotionFactor(const PlayerData& data);

    // [SECTION] Handlers and small operations
    void OtherButton(const std::string& otherID);
    void FullReset();
    void AddDiamond(int32_t value);
    void AddSlot(int32_t value);
    void AddPotMining2x(int32_t value) { Data.Mining2xAmount += value; }
    void AddPotMining3x(int32_t value) { Data.Mining3xAmount += value; }
    void AddPotMining5x(int32_t value) { Data.Mining5xAmount += value; }
    void AddPotEnergy2x(int32_t value) { Data.Energy2xAmount += value; }
    void AddPotEnergy3x(int32_t value) { Data.Energy3xAmount += value; }
    void AddPotEnergy5x(int32_t value) { Data.Energy5xAmount += value; }

private:
    void writeBalanceLabels();
    void savePeriodically(float deltaTime);

    AppHost& host_;
    PlayerStore& store_;
};
