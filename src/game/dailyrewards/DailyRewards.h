// DailyRewards: the daily streak. Once per cooldown the player claims the next day's reward; the
// streak goes on after the last day with the first, and falls back to the first day when a claim
// is overdue past the deadline. The streak and the last claim's time live in the preferences.
// Time is the server's clock as the price answers taught it (ServerTime), the device's only while
// none was ever learned; a claim that lies ahead of that time is waited for, plus the cooldown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/base/ControllerState.h"
#include "game/dailyrewards/Reward.h"
#include "game/dailyrewards/RewardPref.h"
#include "host/Color.h"
#include "host/Controller.h"
#include "host/DateTime.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class BaseSystem;
class ServerTime;

class DailyRewards : public Controller, public HasState {
public:
    static constexpr const char* streakKey = "currentStreak";
    static constexpr const char* claimTimeKey = "lastClaimedTime";

    DailyRewards(AppHost& host, BaseSystem& base) : baseSystem(base), host_(host) {}
    const char* name() const override { return "DailyRewards"; }
    // Makes the day cells, then refreshes at once and every second of real time.
    void Start() override;

    BaseSystem& baseSystem;
    ServerTime* serverTime = nullptr;  // without one, the device clock
    Label* status = nullptr;
    Label* statustime = nullptr;
    Button* claimBtn = nullptr;
    // Copies the cell template once per day.
    Container* rewardsGrid = nullptr;
    std::vector<Reward> rewards;  // index 0 = day 1; at least maxStreakCount entries
    bool canClaimReward = false;
    int32_t maxStreakCount = 30;
    float claimCooldown = 24;   // hours
    float claimDeadLine = 120;  // hours
    Color defaultColor = Color::white();
    Color currentStreakColor = Color::white();
    std::vector<RewardPref> cells;

    void UpdateRewardsState();
    void UpdateRewardsUI();
    void ClaimReward();

    // The next day to claim (0-based); a stored value outside the strip counts as 0.
    int32_t currentStreak() const;
    void setCurrentStreak(int32_t streak);
    // The last claim in UTC, to the second; a text that is no time counts as none.
    std::optional<DateTime> lastClaimTime();
    void setLastClaimTime(std::optional<DateTime> time);

    static const std::vector<HandlerRow<DailyRewards>>& handlerTable();
    std::vector<StateField> stateFields() override;

private:
    DateTime now() const;

    AppHost& host_;
    std::string reportedBadClaimText_;  // an unreadable claim time, logged once
    bool reportedFutureClaim_ = false;
};
