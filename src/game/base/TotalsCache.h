// TotalsCache: the pooled energy and the GPUs' output of one record, kept between calls. They are
// asked several times a frame, each a walk over every area and kind; the cache compares what they
// are made of (each kind's count, unit output, unit watts and unit production, the energy potions'
// factor, `energy2x`) with what it was when they were computed, so any change to the record,
// however made, computes them again.
#pragma once

#include <array>
#include <cstdint>

#include "game/base/Counts.h"
#include "game/base/Economics.h"
#include "game/base/PlayerData.h"

class TotalsCache {
public:
    // Bit for bit what Economics::totals(data) gives now.
    const Economics::Totals& of(const PlayerData& data) const;
    // Totals computed so far (the others were kept).
    int computations() const { return computations_; }

private:
    struct GpuInputs {
        int32_t num = 0;
        BigAmount power, utili;
    };
    struct EnergyInputs {
        int32_t num = 0;
        BigAmount prod;
    };
    struct AreaInputs {
        std::array<GpuInputs, gpuKindCount> gpus;
        std::array<EnergyInputs, energyKindCount> energies;
    };
    bool madeOf(const PlayerData& data) const;
    void keep(const PlayerData& data) const;

    mutable std::array<AreaInputs, areaCount> areas_{};
    mutable int32_t energyPotionFactor_ = 0;
    mutable int32_t energy2x_ = 0;
    mutable bool kept_ = false;
    mutable Economics::Totals totals_;
    mutable int computations_ = 0;
};
