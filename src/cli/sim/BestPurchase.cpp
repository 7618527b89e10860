#include "cli/sim/BestPurchase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cli/sim/SimGame.h"
#include "game/UnlockProduct.h"
#include "game/base/BaseSystem.h"
#include "game/base/PlayerData.h"

namespace {

constexpr double none = std::numeric_limits<double>::infinity();
constexpr double waitSeconds = 60;

bool unlocked(int32_t state) {
    return state >= 2;
}

struct Farm {
    double spareWatts = 0;  // without potions: they run out
    int64_t slotsFree = 0;
    // The cheapest watt on offer, and the kind that sells it.
    double wattCost = none;
    int wattArea = 0;
    int wattKind = 0;
    bool wattAffordable = false;
    double wattsPerUnit = 0;
};

Farm farmOf(const PlayerData& d) {
    Farm farm;
    int64_t slots = 0;
    for (int area = 1; area <= areaCount; ++area) {
        for (int kind = 1; kind <= energyKindCount; ++kind) {
            const EnergyKind& e = d.energy(area, kind);
            const double watts = (e.prod * BigAmount(d.energy2x)).toDouble();
            farm.spareWatts += e.num * watts;
            slots += e.num;
            if (!SimGame::areaOpen(d, area) || !unlocked(e.unlock) || watts <= 0)
                continue;
            // The cheapest watt the Cash buys now; while it buys none, the cheapest unit.
            const double cost = e.cost.toDouble() / watts;
            const bool affordable = d.Cash >= e.cost;
            const bool better =
                affordable ? !farm.wattAffordable || cost < farm.wattCost
                           : !farm.wattAffordable &&
                                 (farm.wattArea == 0 || e.cost < d.energy(farm.wattArea, farm.wattKind).cost);
            if (better) {
                farm.wattCost = cost;
                farm.wattArea = area;
                farm.wattKind = kind;
                farm.wattAffordable = affordable;
                farm.wattsPerUnit = watts;
            }
        }
        for (int kind = 1; kind <= gpuKindCount; ++kind) {
            const GpuKind& g = d.gpu(area, kind);
            farm.spareWatts -= g.num * g.utili.toDouble();
            slots += g.num;
        }
    }
    farm.slotsFree = static_cast<int64_t>(d.SlotLimit.toDouble()) - slots;
    return farm;
}

// An energy kind worth unlocking: watts at under half the price of the best on sale.
std::optional<ShopStep> energyUnlock(const PlayerData& d, const Farm& farm) {
    for (int area = 1; area <= areaCount; ++area) {
        if (!SimGame::areaOpen(d, area))
            continue;
        for (int kind = firstLockedKind; kind <= energyKindCount; ++kind) {
            const EnergyKind& e = d.energy(area, kind);
            const double watts = (e.prod * BigAmount(d.energy2x)).toDouble();
            if (unlocked(e.unlock) || watts <= 0 || e.cost.toDouble() / watts >= farm.wattCost / 2)
                continue;
            if (d.Cash >= e.unlockValue + e.cost)
                return ShopStep{ShopStep::Action::Unlock, Family::Energy, area, kind};
        }
    }
    return std::nullopt;
}

// The weakest GPU kind owned: the one a full farm sells for a slot.
struct Weakest {
    double power = none;
    double sell = 0;
    double watts = 0;
    int area = 0;
    int kind = 0;
};

Weakest weakestGpu(const PlayerData& d) {
    Weakest weakest;
    for (int area = 1; area <= areaCount; ++area) {
        for (int kind = 1; kind <= gpuKindCount; ++kind) {
            const GpuKind& g = d.gpu(area, kind);
            if (g.num > 0 && g.power.toDouble() < weakest.power)
                weakest = {g.power.toDouble(), g.sell.toDouble(), g.utili.toDouble(), area, kind};
        }
    }
    return weakest;
}

}  // namespace

std::optional<ShopStep> nextShopStep(const PlayerData& d, double cashPerSecond) {
    // What the Cash in hand and the income of the next minute reach: the greedy player waits
    // for a better purchase only that long, and never for one its income cannot bring.
    const double reach = d.Cash.toDouble() + cashPerSecond * waitSeconds;
    const Farm farm = farmOf(d);
    if (auto step = energyUnlock(d, farm))
        return step;

    // With the slots full a purchase replaces the weakest GPU: it adds only what it has above
    // that one, and the sale pays back part of its price.
    const bool full = farm.slotsFree < 2;
    const Weakest found = full ? weakestGpu(d) : Weakest{};
    const Weakest weakest = found.area ? found : Weakest{0, 0, 0, 0, 0};
    const double replacedPower = weakest.power;
    const double refund = weakest.sell;
    double bestRatio = 0;
    int bestArea = 0;
    int bestKind = 0;
    for (int area = 1; area <= areaCount; ++area) {
        if (!SimGame::areaOpen(d, area))
            continue;
        for (int kind = 1; kind <= gpuKindCount; ++kind) {
            const GpuKind& g = d.gpu(area, kind);
            const double shortWatts = g.utili.toDouble() - farm.spareWatts - (full ? weakest.watts : 0);
            const double energyCost = shortWatts > 0 ? shortWatts * farm.wattCost : 0;
            // Each energy unit it needs takes a slot too; a full farm frees one slot a sale.
            const double energyUnits =
                shortWatts > 0 ? std::ceil(shortWatts / std::max(farm.wattsPerUnit, 1e-300)) : 0;
            if (1 + energyUnits > static_cast<double>(std::max<int64_t>(farm.slotsFree, 0)) + (full ? 1 : 0))
                continue;
            const double cost =
                (unlocked(g.unlock) ? 0 : g.unlockValue.toDouble()) + g.cost.toDouble() + energyCost - refund;
            const double gain = g.power.toDouble() - replacedPower;
            const double ratio = cost > 0 && gain > 0 && cost <= reach ? gain / cost : 0;
            if (ratio > bestRatio) {
                bestRatio = ratio;
                bestArea = area;
                bestKind = kind;
            }
        }
    }
    if (bestArea == 0)
        return std::nullopt;
    const GpuKind& best = d.gpu(bestArea, bestKind);
    if (!unlocked(best.unlock)) {
        if (d.Cash < best.unlockValue)
            return std::nullopt;
        return ShopStep{ShopStep::Action::Unlock, Family::Gpu, bestArea, bestKind};
    }
    // Energy for the new GPU first, then the GPU; a slot is freed for either when none is left.
    const bool needsEnergy = farm.spareWatts < best.utili.toDouble();
    const double price = needsEnergy && farm.wattArea ? d.energy(farm.wattArea, farm.wattKind).cost.toDouble()
                                                      : best.cost.toDouble();
    if (needsEnergy && farm.wattArea == 0)
        return std::nullopt;
    if (farm.slotsFree < 1) {
        // Sold only when the Cash then covers the next purchase, so a farm never shrinks to wait.
        if (weakest.area == 0 || d.Cash.toDouble() + weakest.sell < price)
            return std::nullopt;
        return ShopStep{ShopStep::Action::Sell, Family::Gpu, weakest.area, weakest.kind};
    }
    if (needsEnergy) {
        if (d.Cash.toDouble() < price)
            return std::nullopt;
        return ShopStep{ShopStep::Action::Buy, Family::Energy, farm.wattArea, farm.wattKind};
    }
    if (d.Cash < best.cost)
        return std::nullopt;
    return ShopStep{ShopStep::Action::Buy, Family::Gpu, bestArea, bestKind};
}

void takeShopStep(SimGame& game, const ShopStep& step) {
    const FamilyTable& table = familyTable(step.family);
    const std::string kind = std::to_string(step.kind);
    switch (step.action) {
        case ShopStep::Action::Buy:
            game.call("BaseSystem." + BaseSystem::tradeHandlerName(step.family, step.area),
                      table.buyId + kind);
            break;
        case ShopStep::Action::Sell:
            game.call("BaseSystem." + BaseSystem::tradeHandlerName(step.family, step.area),
                      table.sellId + kind);
            break;
        case ShopStep::Action::Unlock:
            game.call("UnlockProduct." + UnlockProduct::unlockHandlerName(step.family, step.area),
                      table.unlockId + kind);
            break;
    }
}
