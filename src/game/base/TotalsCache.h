// TotalsCache: the pooled energy and the GPUs' output of one record, kept between calls. They are
// asked several times a frame, each a walk over every area and kind; the cache compares what they
// are made of (every area's hardware, the energy potions' factor, `energy2x`) with what it was
// when they were computed, so any change to the record, however made, computes them again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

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
    struct Inputs {
        std::array<Area, areaCount> areas;
        int32_t energyPotionFactor = 0;
        int32_t energy2x = 0;
    };
    bool madeOf(const PlayerData& data) const;

    mutable std::optional<Inputs> inputs_;
    mutable Economics::Totals totals_;
    mutable int computations_ = 0;
};
