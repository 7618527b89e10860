// What each reward kind does and how its cell shows it: the central controller's add operation,
// the cell's icon, and the kind in words.
#pragma once

#include <array>
#include <cstdint>

#include "game/dailyrewards/Reward.h"
#include "game/dailyrewards/RewardPref.h"

class BaseSystem;

struct RewardKind {
    RewardType type;
    void (BaseSystem::*add)(int32_t value);
    Image* RewardPref::*icon;
    const char* iconName;  // the icon's field name, the last part of its address
    const char* caption;
};

extern const std::array<RewardKind, rewardTypeCount> rewardKinds;

// The row of `type`; null for a value outside the table.
const RewardKind* rewardKind(RewardType type);
