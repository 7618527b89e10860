// PlayerData: the one record holding the whole state of a game, as a plain copyable value. The
// constructor gives a new game (opening balances and the whole hardware catalogue). The saved
// order and names of its 725 fields are the field table of PlayerFields.h.
#pragma once

#include <array>
#include <cstdint>

#include "game/base/BigAmount.h"
#include "host/DateTime.h"

inline constexpr int areaCount = 7;
inline constexpr int gpuKindCount = 10;
inline constexpr int energyKindCount = 5;

// One GPU kind of one area. Kind 1 is never locked: its `unlock` stays 2 and it has no saved
// unlock fields.
struct GpuKind {
    int32_t num = 0;        // units owned
    BigAmount power;        // BTC per second of one unit, before multipliers
    BigAmount cost;         // Cash price of one unit
    BigAmount sell;         // Cash paid for one unit sold
    BigAmount utili;        // watts one unit consumes
    int32_t unlock = 1;     // below 2 = locked, 2 and above = unlocked
    BigAmount unlockValue;  // Cash price of unlocking the kind
    friend bool operator==(const GpuKind&, const GpuKind&) = default;
};

struct EnergyKind {
    int32_t num = 0;
    BigAmount cost;
    BigAmount sell;
    BigAmount prod;  // watts one unit produces, before multipliers
    int32_t unlock = 1;
    BigAmount unlockValue;
    friend bool operator==(const EnergyKind&, const EnergyKind&) = default;
};

struct Area {
    std::array<GpuKind, gpuKindCount> gpus;
    std::array<EnergyKind, energyKindCount> energies;
    friend bool operator==(const Area&, const Area&) = default;
};

class PlayerData {
public:
    PlayerData();
    // Field by field; a record holding a NaN differs even from itself.
    friend bool operator==(const PlayerData&, const PlayerData&) = default;

    // Areas and kinds by their game numbers: area 1..7, GPU kind 1..10, energy kind 1..5.
    GpuKind& gpu(int area, int kind) { return areas[area - 1].gpus[kind - 1]; }
    const GpuKind& gpu(int area, int kind) const { return areas[area - 1].gpus[kind - 1]; }
    EnergyKind& energy(int area, int kind) { return areas[area - 1].energies[kind - 1]; }
    const EnergyKind& energy(int area, int kind) const { return areas[area - 1].energies[kind - 1]; }

    // [SECTION] Head
    bool offlineProgressCheck = false;
    BigAmount BTC;
    BigAmount BTCPerSecond;
    BigAmount Diamond;
    BigAmount Cash;
    BigAmount SlotLimit;
    BigAmount TotalEnergy;

    // [SECTION] The seven areas: GPU blocks, then energy blocks in the saved order
    std::array<Area, areaCount> areas;

    // [SECTION] Tail
    int16_t cryptonotationType = 0;
    float gameSpeedTimer = 0;
    int32_t gameSpeedIncome = 1;
    bool gameTimeBottomAd = false;
    int32_t Level = 0;
    BigAmount CurrentXp;
    BigAmount TargetXp;
    int32_t Mining2xAmount = 0;
    float Mining2xTimer = 0;
    int32_t Mining2xIncome = 0;
    int32_t Mining3xAmount = 0;
    float Mining3xTimer = 0;
    int32_t Mining3xIncome = 0;
    int32_t Mining5xAmount = 0;
    float Mining5xTimer = 0;
    int32_t Mining5xIncome = 0;
    int32_t Mining10xAmount = 0;
    float Mining10xTimer = 0;
    int32_t Mining10xIncome = 0;
    int32_t Energy2xAmount = 0;
    float Energy2xTimer = 0;
    int32_t Energy2xIncome = 0;
    int32_t Energy3xAmount = 0;
    float Energy3xTimer = 0;
    int32_t Energy3xIncome = 0;
    int32_t Energy5xAmount = 0;
    float Energy5xTimer = 0;
    int32_t Energy5xIncome = 0;
    int32_t Energy10xAmount = 0;
    float Energy10xTimer = 0;
    int32_t Energy10xIncome = 0;
    int32_t Huge30xAmount = 0;
    float Huge30xTimer = 0;
    int32_t Huge30xIncomeMining = 0;
    int32_t Huge30xIncomeEnergy = 0;
    int32_t Huge30xEXP = 1;
    int32_t RebirthNum = 0;
    BigAmount RebirthIncome;
    BigAmount RebirthExpBonus;
    BigAmount Rebirthprice;
    bool dailyRewardReady = false;  // kept for the save format; nothing reads it
    int32_t currentDay = 0;         // kept for the save format; nothing reads it
    DateTime UTCTime;               // kept for the save format; nothing reads it
    int32_t mining2x = 1;
    int32_t energy2x = 1;
    int32_t exp2x = 1;
};
