/*
 * Returns stored totals while a snapshot of their inputs still matches the record, and otherwise
 * takes a new snapshot and computes again.
 */
#include "game/base/TotalsCache.h"

bool TotalsCache::madeOf(const PlayerData& data) const {
    // Until the first keep, kept_ is false, so the zeroed snapshot cannot pass for a record whose
    // inputs are zero.
    if (!kept_ || energy2x_ != data.energy2x || energyPotionFactor_ != Economics::EnergyPotionFactor(data))
        return false;
    for (size_t a = 0; a < areas_.size(); ++a) {
        const Area& area = data.areas[a];
        const AreaInputs& kept = areas_[a];
        for (size_t k = 0; k < kept.gpus.size(); ++k) {
            const GpuKind& g = area.gpus[k];
            if (g.num != kept.gpus[k].num || !sameBits(g.power, kept.gpus[k].power) ||
                !sameBits(g.utili, kept.gpus[k].utili))
                return false;
        }
        for (size_t k = 0; k < kept.energies.size(); ++k) {
            const EnergyKind& e = area.energies[k];
            if (e.num != kept.energies[k].num || !sameBits(e.prod, kept.energies[k].prod))
                return false;
        }
    }
    return true;
}

// Has to copy each input that madeOf compares. An input newly used by Economics::totals must be
// added to both, or a change to it would return stale totals.
void TotalsCache::keep(const PlayerData& data) const {
    for (size_t a = 0; a < areas_.size(); ++a) {
        const Area& area = data.areas[a];
        AreaInputs& kept = areas_[a];
        for (size_t k = 0; k < kept.gpus.size(); ++k)
            kept.gpus[k] = {area.gpus[k].num, area.gpus[k].power, area.gpus[k].utili};
        for (size_t k = 0; k < kept.energies.size(); ++k)
            kept.energies[k] = {area.energies[k].num, area.energies[k].prod};
    }
    energyPotionFactor_ = Economics::EnergyPotionFactor(data);
    energy2x_ = data.energy2x;
    kept_ = true;
}

// The reference is to the cache's own member, so a later call with changed inputs overwrites what
// it shows.
const Economics::Totals& TotalsCache::of(const PlayerData& data) const {
    if (!madeOf(data)) {
        keep(data);
        totals_ = Economics::totals(data);
        ++computations_;
    }
    return totals_;
}
