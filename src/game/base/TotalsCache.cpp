#include "game/base/TotalsCache.h"

#include <cstring>
#include <type_traits>

// Compared as bytes: a bit that differs computes again, so a NaN or a -0 is never taken for
// another value, and padding that differs costs only a computation.
static_assert(std::is_trivially_copyable_v<Area>);

bool TotalsCache::madeOf(const PlayerData& data) const {
    return inputs_ && inputs_->energy2x == data.energy2x &&
           inputs_->energyPotionFactor == Economics::EnergyPotionFactor(data) &&
           std::memcmp(inputs_->areas.data(), data.areas.data(), sizeof(inputs_->areas)) == 0;
}

const Economics::Totals& TotalsCache::of(const PlayerData& data) const {
    if (!madeOf(data)) {
        if (!inputs_)
            inputs_.emplace();
        std::memcpy(inputs_->areas.data(), data.areas.data(), sizeof(inputs_->areas));
        inputs_->energyPotionFactor = Economics::EnergyPotionFactor(data);
        inputs_->energy2x = data.energy2x;
        totals_ = Economics::totals(data);
        ++computations_;
    }
    return totals_;
}
