#include "game/base/Economics.h"

#include <optional>

#include "game/base/Counts.h"

namespace {

// A potion's income field and the value it holds while the potion runs (0 when idle).
struct PotionIncome {
    int32_t PlayerData::*field;
    int32_t running;
};

using D = PlayerData;
// clang-format off
constexpr PotionIncome miningIncomes[] = {
    {&D::Mining2xIncome, 2}, {&D::Mining3xIncome, 3}, {&D::Mining5xIncome, 5}, {&D::Mining10xIncome, 10},
    {&D::Huge30xIncomeMining, 30},
};
constexpr PotionIncome energyIncomes[] = {
    {&D::Energy2xIncome, 2}, {&D::Energy3xIncome, 3}, {&D::Energy5xIncome, 5}, {&D::Energy10xIncome, 10},
    {&D::Huge30xIncomeEnergy, 30},
};
// clang-format on

// The sum of the incomes once any of them runs, else 1. Summed in 64 bits: a record may hold any
// income up to the 32-bit limits.
template <size_t N>
int32_t potionFactor(const PlayerData& d, const PotionIncome (&incomes)[N]) {
    bool active = false;
    int64_t sum = 0;
    for (const PotionIncome& income : incomes) {
        active = active || d.*income.field == income.running;
        sum += d.*income.field;
    }
    return active ? clampedCount(sum) : 1;
}

// Production / consumption when the energy falls short; nothing when it covers the GPUs.
std::optional<BigAmount> energyRatio(const BigAmount& production, const BigAmount& consumption) {
    if (!(production < consumption))
        return std::nullopt;
    return production / consumption;
}

std::optional<BigAmount> energyRatio(const PlayerData& d) {
    return energyRatio(Economics::TotalEnergy(d), Economics::EnergyUtilization(d));
}

// Adds one area's GPU output to `total`, each GPU slowed by `ratio` when energy is short (null
// when it is not).
void addAreaGpuOutput(BigAmount& total, const Area& area, const BigAmount* ratio) {
    for (const GpuKind& g : area.gpus) {
        if (g.num < 1)
            continue;
        BigAmount term = g.power * BigAmount(g.num);
        total += ratio ? term * *ratio : term;
    }
}

BigAmount areaGpuOutput(const PlayerData& d, int area, const std::optional<BigAmount>& ratio) {
    BigAmount total;
    addAreaGpuOutput(total, d.areas[area - 1], ratio ? &*ratio : nullptr);
    return total;
}

BigAmount allGpuOutput(const PlayerData& d, const std::optional<BigAmount>& ratio) {
    // Energy is pooled: a shortfall slows every GPU of every area by the same ratio.
    BigAmount total;
    for (const Area& area : d.areas)
        addAreaGpuOutput(total, area, ratio ? &*ratio : nullptr);
    return total;
}

}  // namespace

namespace Economics {

int32_t MiningPotionFactor(const PlayerData& d) {
    return potionFactor(d, miningIncomes);
}

int32_t EnergyPotionFactor(const PlayerData& d) {
    return potionFactor(d, energyIncomes);
}

BigAmount TotalEnergy(const PlayerData& d) {
    const BigAmount factor(EnergyPotionFactor(d));
    const BigAmount permanent(d.energy2x);
    BigAmount total;
    for (const Area& area : d.areas) {
        for (const EnergyKind& e : area.energies) {
            if (e.num < 1)
                continue;
            total += BigAmount(e.num) * e.prod * permanent * factor;
        }
    }
    return total;
}

BigAmount EnergyUtilization(const PlayerData& d) {
    BigAmount total;
    for (const Area& area : d.areas) {
        for (const GpuKind& g : area.gpus)
            total += BigAmount(g.num) * g.utili;
    }
    return total;
}

BigAmount GPUTotalCoinsPerS(const PlayerData& d) {
    return allGpuOutput(d, energyRatio(d));
}

Totals totals(const PlayerData& d) {
    Totals t{TotalEnergy(d), EnergyUtilization(d), BigAmount()};
    t.coinsPerS = allGpuOutput(d, energyRatio(t.production, t.consumption));
    return t;
}

BigAmount AreaCoinsPerS(const PlayerData& d, int area, const Totals& t) {
    return areaGpuOutput(d, area, energyRatio(t.production, t.consumption));
}

BigAmount AreaCoinsPerS(const PlayerData& d, int area) {
    return areaGpuOutput(d, area, energyRatio(d));
}

int64_t SlotsInUse(const PlayerData& d) {
    int64_t units = 0;
    for (const Area& area : d.areas) {
        for (const GpuKind& g : area.gpus)
            units += g.num;
        for (const EnergyKind& e : area.energies)
            units += e.num;
    }
    return units;
}

BigAmount TotalSlot(const PlayerData& d) {
    // Counted in 64 bits and kept whole: past 2^31 units a 32-bit total would wrap below the limit.
    return BigAmount(static_cast<double>(SlotsInUse(d)));
}

bool BatchFits(const PlayerData& d, int32_t owned, int32_t batch) {
    // One pool of slots for every GPU and energy source of every area; and a count stops at 2^31-1
    // (refused like a purchase without slots).
    return countSumFits(owned, batch) && TotalSlot(d) <= d.SlotLimit - BigAmount(batch);
}

BigAmount WithMiningMultipliers(const PlayerData& d, const BigAmount& raw, float algorithmFactor) {
    return raw * BigAmount(d.gameSpeedIncome) * d.RebirthIncome * BigAmount(d.mining2x) *
           BigAmount(algorithmFactor) * BigAmount(MiningPotionFactor(d));
}

BigAmount SaleValue(const PlayerData& d, const BigAmount& btc, double price) {
    return btc * BigAmount(price) * d.RebirthIncome;
}

BigAmount SaleCommission(const BigAmount& value) {
    return value / BigAmount(5);
}

BigAmount SaleCash(const PlayerData& d, const BigAmount& btc, double price) {
    const BigAmount value = SaleValue(d, btc, price);
    return value - SaleCommission(value);
}

}  // namespace Economics
