// The game's economics as functions of the record alone: production, energy, slots, the multiplier
// chain and the sale's Cash. What lives above the record (the hash algorithm's factor, the shop's
// batch size) comes in as a parameter, so every controller and tool reads the same figures.
#pragma once

#include <cstdint>

#include "game/base/BigAmount.h"
#include "game/base/PlayerData.h"

namespace Economics {

// Watts produced, with the permanent doubling and the energy potions.
BigAmount TotalEnergy(const PlayerData& data);
// Watts consumed by all GPUs.
BigAmount EnergyUtilization(const PlayerData& data);
// BTC per second of all GPUs after the energy limit, before multipliers.
BigAmount GPUTotalCoinsPerS(const PlayerData& data);
// One area's share of GPUTotalCoinsPerS (area 1..7), slowed by the same pooled-energy ratio.
BigAmount AreaCoinsPerS(const PlayerData& data, int area);

// The three totals of one record at once, each bit for bit as its function above gives it.
struct Totals {
    BigAmount production;   // TotalEnergy
    BigAmount consumption;  // EnergyUtilization
    BigAmount coinsPerS;    // GPUTotalCoinsPerS
};
Totals totals(const PlayerData& data);
// AreaCoinsPerS with the record's totals already at hand.
BigAmount AreaCoinsPerS(const PlayerData& data, int area, const Totals& totals);
// Hardware units owned in all areas, counted without overflow.
int64_t SlotsInUse(const PlayerData& data);
BigAmount TotalSlot(const PlayerData& data);
// Whether a batch of `batch` more units of a kind owned `owned` times fits the slots and the count.
bool BatchFits(const PlayerData& data, int32_t owned, int32_t batch);

// The sum of the running mining (energy) potions' factors, or 1 when none runs.
int32_t MiningPotionFactor(const PlayerData& data);
int32_t EnergyPotionFactor(const PlayerData& data);
// A raw GPU output through the multiplier chain (speed boost, rebirths, store doubling, hash
// algorithm, mining potions).
BigAmount WithMiningMultipliers(const PlayerData& data, const BigAmount& raw, float algorithmFactor);

// What `btc` is worth at `price` with the rebirth bonus, before the commission.
BigAmount SaleValue(const PlayerData& data, const BigAmount& btc, double price);
// The fifth of a sale's value that goes as commission.
BigAmount SaleCommission(const BigAmount& value);
// The Cash a sale of `btc` pays at `price`: its value less the commission.
BigAmount SaleCash(const PlayerData& data, const BigAmount& btc, double price);

}  // namespace Economics
