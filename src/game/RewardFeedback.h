// RewardFeedback: the words for a press of the Diamond store, a potion's use, the daily claim, the
// welcome back's triple or an advert button: what it bought, used or claimed, or why it did
// nothing. It reads the state just before the press and just after, so it tells what the handler
// really did; ActionFeedback says the words where it says every press's outcome.
#pragma once

#include <cstdint>
#include <string>

#include "game/OfflineManager.h"
#include "game/base/PlayerData.h"
#include "game/gain/AdManager.h"

class BaseSystem;
class DailyRewards;

class RewardFeedback {
public:
    RewardFeedback(BaseSystem& base, DailyRewards& daily, OfflineManager& offlineManager,
                   AdManager& adManager)
        : baseSystem(base), dailyRewards(daily), offline(offlineManager), ads(adManager) {}
    BaseSystem& baseSystem;
    DailyRewards& dailyRewards;
    OfflineManager& offline;
    AdManager& ads;

    // What a describer compares with: the state as it stood just before the press.
    struct Before {
        PlayerData data;
        int32_t streak = 0;
        bool canClaim = false;
        OfflineManager::TripleRefusal triple = OfflineManager::TripleRefusal::None;
        AdManager::Refusal boost = AdManager::Refusal::None;
        AdManager::Refusal fiveMinute = AdManager::Refusal::None;
    };

    // Whether a press of `handler` ("StoreUp.Instant") is one of those this speaks for.
    static bool speaksFor(const std::string& handler);
    Before before() const;
    // The words for the press of `handler` with `id`; empty when it has nothing to say (an advert
    // that is now on view answers for itself).
    std::string describe(const std::string& handler, const std::string& id, const Before& before) const;

private:
    // One describer per kind of press, each given the handler, the id and the state before.
    using Describer = std::string (RewardFeedback::*)(const std::string& handler, const std::string& id,
                                                      const Before& before) const;
    struct Row {
        const char* handler;
        Describer describe;
    };
    static const Row rows[];
    static const Row* rowOf(const std::string& handler);

    std::string store(const std::string& handler, const std::string& id, const Before& before) const;
    std::string potion(const std::string& handler, const std::string& id, const Before& before) const;
    std::string dailyClaim(const std::string& handler, const std::string& id, const Before& before) const;
    std::string triple(const std::string& handler, const std::string& id, const Before& before) const;
    std::string advert(const std::string& handler, const std::string& id, const Before& before) const;
};
