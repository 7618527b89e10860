#include "game/XpController.h"

#include <string>

#include "game/OtherSceneM.h"
#include "game/base/BaseSystem.h"
#include "game/base/Counts.h"

void XpController::Update(float) {
    // The game stands still under the no-internet warning, and so does the experience.
    if (otherScene.noInternetWarning && otherScene.noInternetWarning->shown())
        return;
    PlayerData& data = Basesystem.Data;
    // Per frame, not per second: the game asks the host for a fixed 60 frames a second.
    data.CurrentXp +=
        data.BTCPerSecond * BigAmount(data.exp2x) * data.RebirthExpBonus * BigAmount(data.Huge30xEXP);
    ExperienceController();
}

void XpController::ExperienceController() {
    PlayerData& data = Basesystem.Data;
    if (LevelText)
        LevelText->setText("lvl " + std::to_string(data.Level));
    if (XpProgressBar)
        XpProgressBar->setFill((data.CurrentXp / data.TargetXp).toFloat());
    if (data.CurrentXp >= data.TargetXp) {
        data.CurrentXp -= data.TargetXp;
        data.Level = clampedCountSum(data.Level, 1);
        data.TargetXp *= BigAmount(1.05);
    }
}
