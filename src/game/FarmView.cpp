#include "game/FarmView.h"

#include <cmath>

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "host/AppHost.h"

namespace {

std::string countText(int32_t owned) {
    return "\u00D7" + CryptoMethods::NotationMethod(BigAmount(owned), "F0");
}

// Writes one picture and its count when the number owned changed since the last write.
void writeUnit(FarmView::Unit& unit, int32_t owned, int32_t& last, float fill) {
    if (owned == last)
        return;
    last = owned;
    if (unit.picture) {
        unit.picture->setShown(owned > 0);
        unit.picture->setFill(fill);
    }
    if (unit.count)
        unit.count->setText(countText(owned));
}

}  // namespace

float FarmView::rackFill(int32_t owned) {
    if (owned <= 0)
        return 0;
    if (owned <= rackSlots)
        return static_cast<float>(owned) / rackSlots;
    // Past the slots each unit stands for the same number of GPUs; the last unit may be part full.
    const int32_t perUnit = (owned + rackSlots - 1) / rackSlots;
    const int32_t units = (owned + perUnit - 1) / perUnit;
    return static_cast<float>(units) / rackSlots;
}

float FarmView::motionSpeed(const BigAmount& production, const BigAmount& demand, bool clockRuns) {
    // Nothing runs without GPUs, nor without any energy for them.
    if (!clockRuns || demand <= BigAmount() || production <= BigAmount())
        return 0;
    if (production >= demand)
        return 1;
    const float share = (production / demand).toFloat();
    // A farm that still mines a little still moves a little.
    return std::max(motionStep, std::round(share / motionStep) * motionStep);
}

int FarmView::shownArea() const {
    for (int area = 1; area <= areaCount; ++area) {
        const Panel* gpu = scene.gpuPanel(area);
        const Panel* energy = scene.energyPanel(area);
        if ((gpu && gpu->shown()) || (energy && energy->shown()))
            return area;
    }
    return lastArea_ == 0 ? 1 : lastArea_;
}

void FarmView::Update(float /*deltaTime*/) {
    const int area = shownArea();
    if (area != lastArea_) {
        lastArea_ = area;
        rackCounts_.fill(-1);
        sourceCounts_.fill(-1);
    }
    writeUnits(area);
    writePower();
}

void FarmView::writeUnits(int area) {
    const PlayerData& data = baseSystem.Data;
    for (int k = 1; k <= gpuKindCount; ++k) {
        const int32_t owned = data.gpu(area, k).num;
        writeUnit(racks[k - 1], owned, rackCounts_[k - 1], rackFill(owned));
    }
    for (int k = 1; k <= energyKindCount; ++k) {
        const int32_t owned = data.energy(area, k).num;
        writeUnit(sources[k - 1], owned, sourceCounts_[k - 1], owned > 0 ? 1.0f : 0.0f);
    }
}

void FarmView::writePower() {
    // Energy is pooled over the areas, so the bar and the motion are the whole farm's.
    const BigAmount production = baseSystem.TotalEnergy();
    const BigAmount demand = baseSystem.EnergyUtilization();
    if (motion)
        motion->setFill(motionSpeed(production, demand, host_.timeScale() > 0));
    if (production == lastProduction_ && demand == lastDemand_)
        return;
    lastProduction_ = production;
    lastDemand_ = demand;
    const bool enough = production >= demand;
    if (powerBar) {
        float fill = 0;
        if (production > BigAmount())
            fill = enough ? (demand / production).toFloat() : 1.0f;
        else if (demand > BigAmount())
            fill = 1;
        powerBar->setFill(fill);
        powerBar->setColor(enough ? enoughColor : shortColor);
    }
    if (powerText) {
        powerText->setText(CryptoMethods::EnergyWatt(demand, "F0") + " / " +
                           CryptoMethods::EnergyWatt(production, "F0"));
        powerText->setColor(enough ? Color::white() : shortColor);
    }
}
