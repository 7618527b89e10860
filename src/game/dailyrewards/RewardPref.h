// RewardPref: one day's cell of the daily strip, a copy of the cell template. It shows the day,
// the reward's icon and amount, and takes the highlight colour when it is the next day to claim.
#pragma once

#include <string>

#include "game/dailyrewards/Reward.h"
#include "host/Color.h"
#include "host/Element.h"

class RewardPref {
public:
    Image* background = nullptr;
    Color defaultColor = Color::white();
    Color currentStreakColor = Color::white();
    Label* dayText = nullptr;
    Label* rewardValue = nullptr;
    Label* rewardCaption = nullptr;  // the reward's kind in words, beside its icon
    Image* rewardIcon = nullptr;     // holds the eight icons; the reward's own is the one shown
    Image* rewardDiamond = nullptr;
    Image* rewardSlot = nullptr;
    Image* PotMining2x = nullptr;
    Image* PotMining3x = nullptr;
    Image* PotMining5x = nullptr;
    Image* PotEnergy2x = nullptr;
    Image* PotEnergy3x = nullptr;
    Image* PotEnergy5x = nullptr;

    // Fills the cell of `day` (0-based); `curentStreak` is the next day to claim.
    void SetRewardData(int day, int curentStreak, const Reward& reward);

    // The cell whose elements are in `copy`, a copy of the template ("RewardPref3.dayText", ...).
    static RewardPref inCopy(const Element& copy);
};
