#include "game/dailyrewards/DailyRewards.h"

#include <cmath>

#include "game/base/BaseSystem.h"
#include "game/base/ServerTime.h"
#include "game/dailyrewards/RewardKind.h"
#include "host/AppHost.h"
#include "host/Log.h"
#include "host/Preferences.h"
#include "host/WallClock.h"

namespace {

constexpr double refreshSeconds = 1.0;
constexpr double secondsPerHour = 3600.0;

std::string twoDigits(int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// "HH:MM:SS" of whole seconds; the hours count on past a day, so a cooldown of 24 hours starts at
// 24:00:00 rather than wrapping to 00:00:00.
std::string countdown(double seconds) {
    const auto total = static_cast<int64_t>(std::max(0.0, std::floor(seconds)));
    return twoDigits(total / 3600) + ":" + twoDigits(total / 60 % 60) + ":" + twoDigits(total % 60);
}

// Claim times are kept to the second.
DateTime wholeSecond(DateTime time) {
    return {time.ticks - time.ticks % DateTime::ticksPerSecond};
}

}  // namespace

void DailyRewards::Start() {
    cells.clear();
    if (rewardsGrid) {
        for (int32_t day = 0; day < maxStreakCount; ++day) {
            RewardPref cell = RewardPref::inCopy(rewardsGrid->add());
            cell.defaultColor = defaultColor;
            cell.currentStreakColor = currentStreakColor;
            cells.push_back(cell);
        }
    }
    UpdateRewardsState();
    // Real time: the countdown goes on while the game clock stands still.
    host_.timers().every(TimeBase::Real, refreshSeconds, refreshSeconds, [this] { UpdateRewardsState(); });
}

DateTime DailyRewards::now() const {
    return serverTime ? serverTime->now() : host_.platform().clock.utcNow();
}

int32_t DailyRewards::currentStreak() const {
    const int32_t stored = host_.platform().preferences.getInt(streakKey, 0);
    return stored >= 0 && stored < maxStreakCount ? stored : 0;
}

void DailyRewards::setCurrentStreak(int32_t streak) {
    host_.platform().preferences.setInt(streakKey, streak);
}

std::optional<DateTime> DailyRewards::lastClaimTime() {
    const Preferences& preferences = host_.platform().preferences;
    if (!preferences.hasKey(claimTimeKey))
        return std::nullopt;
    const std::string text = preferences.getString(claimTimeKey);
    if (text.empty())
        return std::nullopt;
    if (auto time = DateTime::parseIso8601(text))
        return time;
    if (text != reportedBadClaimText_) {
        reportedBadClaimText_ = text;
        host_.platform().log.error("daily rewards: the last claim time \"" + text +
                                   "\" is not a time; it counts as no claim");
    }
    return std::nullopt;
}

void DailyRewards::setLastClaimTime(std::optional<DateTime> time) {
    Preferences& preferences = host_.platform().preferences;
    if (!time)
        preferences.deleteKey(claimTimeKey);
    else
        preferences.setString(claimTimeKey, wholeSecond(*time).toIso8601());
}

void DailyRewards::UpdateRewardsState() {
    canClaimReward = true;
    if (auto last = lastClaimTime()) {
        const DateTime current = now();
        if (*last > current && !reportedFutureClaim_) {
            // The clock was set back past the claim. Starting the wait again from now would give
            // a claim for each turn of the clock back and forth; the claim's own time stands.
            reportedFutureClaim_ = true;
            host_.platform().log.info(
                "daily rewards: the last claim lies in the future; the next one waits for it and the "
                "cooldown");
        }
        const double hours = current.secondsSince(*last) / secondsPerHour;
        if (hours > claimDeadLine) {
            setLastClaimTime(std::nullopt);
            setCurrentStreak(0);
        } else if (hours < claimCooldown) {
            canClaimReward = false;
        }
    }
    UpdateRewardsUI();
}

void DailyRewards::UpdateRewardsUI() {
    if (claimBtn)
        claimBtn->setEnabled(canClaimReward);
    std::string text = "Free";
    if (!canClaimReward) {
        if (auto last = lastClaimTime()) {
            const DateTime due = last->plusSeconds(static_cast<double>(claimCooldown) * secondsPerHour);
            text = countdown(due.secondsSince(now()));
        }
    }
    if (status)
        status->setText(text);
    if (statustime)
        statustime->setText(text);
    const int32_t streak = currentStreak();
    for (size_t day = 0; day < cells.size() && day < rewards.size(); ++day)
        cells[day].SetRewardData(static_cast<int>(day), streak, rewards[day]);
}

void DailyRewards::ClaimReward() {
    // Judged at the press, not at the last refresh: after a hidden tab that one can be old, and a
    // lapsed streak would go on.
    UpdateRewardsState();
    if (!canClaimReward)
        return;
    const int32_t streak = currentStreak();
    if (static_cast<size_t>(streak) < rewards.size()) {
        const Reward& reward = rewards[streak];
        if (const RewardKind* kind = rewardKind(reward.Type))
            (baseSystem.*kind->add)(reward.Value);
    }
    // The reward reaches the main file before the claim time is stored: a kill between the two can
    // at worst let the day be claimed again, never keep the claim without its reward.
    baseSystem.saveNow();
    setLastClaimTime(now());
    setCurrentStreak((streak + 1) % maxStreakCount);
    UpdateRewardsState();
}

const std::vector<HandlerRow<DailyRewards>>& DailyRewards::handlerTable() {
    static const std::vector<HandlerRow<DailyRewards>> table = {
        plainHandler("ClaimReward", &DailyRewards::ClaimReward),
        plainHandler("UpdateRewardsState", &DailyRewards::UpdateRewardsState),
    };
    return table;
}

std::vector<StateField> DailyRewards::stateFields() {
    return {
        stateField("canClaimReward", canClaimReward),
        stateField("maxStreakCount", maxStreakCount),
        stateField("claimCooldown", claimCooldown),
        stateField("claimDeadLine", claimDeadLine),
    };
}
