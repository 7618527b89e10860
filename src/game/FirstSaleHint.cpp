/*
 * Shows one of two steps, chosen anew at each update from the GPUs owned in any area, until a
 * stored flag ends the hint.
 */
#include "game/FirstSaleHint.h"

#include "game/base/BaseSystem.h"
#include "host/Preferences.h"

namespace {

bool ownsAnyGpu(const PlayerData& data) {
    for (const Area& area : data.areas) {
        for (const GpuKind& gpu : area.gpus) {
            if (gpu.num > 0)
                return true;
        }
    }
    return false;
}

}  // namespace

void FirstSaleHint::Start() {
    done_ = preferences_.getInt(doneKey, 0) == 1;
    showSteps();
}

void FirstSaleHint::Update(float) {
    if (!done_)
        showSteps();
}

void FirstSaleHint::FirstSaleMade() {
    // A repeated call neither writes the preference again nor touches the panel.
    if (done_)
        return;
    done_ = true;
    preferences_.setInt(doneKey, 1);
    showSteps();
}

void FirstSaleHint::showSteps() {
    if (hint)
        hint->setShown(!done_);
    // Once done, only the panel is hidden; the step labels keep their last state.
    if (done_)
        return;
    const bool mining = ownsAnyGpu(baseSystem.Data);
    if (buyStep)
        buyStep->setShown(!mining);
    if (sellStep)
        sellStep->setShown(mining);
}
