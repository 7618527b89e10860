/*
 * Turns a press into a sentence by comparing two states of the game. The caller takes before()
 * ahead of the press and hands it to describe() afterwards, where the row table picks the
 * describer by the handler's full name. A describer judges the outcome from what changed in the
 * player's data or from the refusals noted beforehand. The order of calls matters: a snapshot
 * taken after the press would show no difference.
 */
#include "game/RewardFeedback.h"

#include "game/ActionFeedback.h"
#include "game/PotionsSystem.h"
#include "game/StoreOffer.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/dailyrewards/DailyRewards.h"
#include "game/dailyrewards/RewardKind.h"

namespace {

using R = RewardFeedback;

std::string diamonds(const BigAmount& value) {
    return CryptoMethods::NotationMethod(value, "F0");
}

// "50 Diamonds", "100 Slots", "2x mining potion ×3".
std::string rewardText(const Reward& reward) {
    const RewardKind* kind = rewardKind(reward.Type);
    if (!kind)
        return "nothing";
    const std::string value = std::to_string(reward.Value);
    // For Diamonds and slots the number leads; for other kinds it follows the caption, so a Value
    // of 3 ends in "×3".
    if (reward.Type == RewardType::Diamond || reward.Type == RewardType::Slot)
        return value + " " + kind->caption;
    return std::string(kind->caption) + " \u00d7" + value;
}

}  // namespace

// clang-format off
const R::Row R::rows[] = {
    {"StoreUp.Instant",                     &R::store},
    {"StoreUp.SlotUpgrade",                 &R::store},
    {"StoreUp.Forever2x",                   &R::store},
    {"StoreUp.PotionsStore",                &R::store},
    {"PotionsSystem.PotionsUSE",            &R::potion},
    {"DailyRewards.ClaimReward",            &R::dailyClaim},
    {"OfflineManager.ConfirmOffline3xGain", &R::triple},
    {"OfflineManager.Offline3xGain",        &R::triple},
    {"AdManager.ShowRewardedAd",            &R::advert},
    {"AdManager.ShowRewardedAd5Min",        &R::advert},
};
// clang-format on

const R::Row* RewardFeedback::rowOf(const std::string& handler) {
    for (const Row& row : rows) {
        if (handler == row.handler)
            return &row;
    }
    return nullptr;
}

bool RewardFeedback::speaksFor(const std::string& handler) {
    return rowOf(handler) != nullptr;
}

// Copies the whole player data, because the describers look at different fields of it. The
// refusals are asked for now, since the press itself may change their answers.
RewardFeedback::Before RewardFeedback::before() const {
    Before b;
    b.data = baseSystem.Data;
    b.streak = dailyRewards.currentStreak();
    b.canClaim = dailyRewards.canClaimReward;
    b.triple = offline.tripleRefusal();
    b.boost = ads.boostRefusal();
    b.fiveMinute = ads.fiveMinuteRefusal();
    return b;
}

std::string RewardFeedback::describe(const std::string& handler, const std::string& id,
                                     const Before& before) const {
    const Row* row = rowOf(handler);
    if (!row)
        return "";
    return (this->*row->describe)(handler, id, before);
}

std::string RewardFeedback::store(const std::string& handler, const std::string& id,
                                  const Before& before) const {
    // Offers are looked up without the class part: in "StoreUp.Instant" the dot is at index 7, so
    // the text from index 8, "Instant", is kept.
    const std::string shortName = handler.substr(handler.find('.') + 1);
    const StoreOffer* offer = findStoreOffer(shortName.c_str(), id);
    if (!offer)
        return "";
    const PlayerData& now = baseSystem.Data;
    const std::string price = std::to_string(offer->price);
    // Fewer Diamonds than before is what counts as a purchase. An unchanged balance falls through
    // to the refusal below.
    if (now.Diamond < before.data.Diamond) {
        std::string text = std::string("Bought ") + offer->title + " for " + price + " Diamonds";
        if (offer->effect == StoreEffect::InstantBtc)
            text += ": +" + ActionFeedback::btcText(now.BTC - before.data.BTC) + " BTC";
        return text;
    }
    return std::string("Not enough Diamonds: ") + offer->title + " costs " + price + ", you have " +
           diamonds(now.Diamond);
}

std::string RewardFeedback::potion(const std::string& /*handler*/, const std::string& id,
                                   const Before& before) const {
    for (const PotionKind& kind : PotionsSystem::kinds()) {
        if (id != kind.useId)
            continue;
        const PlayerData& now = baseSystem.Data;
        // The kind holds pointers to members, so one loop serves every potion's own count and
        // timer. A smaller count means one was used; the timer is read as it stands after the
        // press.
        if (now.*kind.amount < before.data.*kind.amount)
            return std::string(kind.title) + " potion used: " + PotionsSystem::timerText(now.*kind.timer) +
                   " left";
        return std::string("No ") + kind.title + " potions left: the store sells them";
    }
    return "";
}

std::string RewardFeedback::dailyClaim(const std::string& /*handler*/, const std::string& /*id*/,
                                       const Before& before) const {
    // Uses the flag from before the press, as a successful claim may have cleared it by now. The
    // waiting time is left off when there is no status label or its text is empty.
    if (!before.canClaim) {
        const std::string wait = dailyRewards.status ? dailyRewards.status->text() : "";
        return "The next reward is not ready yet" + (wait.empty() ? "" : ": come back in " + wait);
    }
    // The streak before the press is the index of the reward just claimed: streak 0 reads
    // rewards[0] and is told as "Day 1". A negative streak turns into a huge size_t, so the bound
    // check below catches it too.
    const size_t day = static_cast<size_t>(before.streak);
    if (day >= dailyRewards.rewards.size())
        return "";
    return "Day " + std::to_string(day + 1) + " claimed: " + rewardText(dailyRewards.rewards[day]);
}

std::string RewardFeedback::triple(const std::string& /*handler*/, const std::string& /*id*/,
                                   const Before& before) const {
    using T = OfflineManager::TripleRefusal;
    const PlayerData& now = baseSystem.Data;
    // The refusal from before the press decides. Only None leaves the switch, and the BTC gained
    // is then the difference between the two balances.
    switch (before.triple) {
        case T::NothingToTriple:
            return "Nothing to triple: nothing was mined while you were away";
        case T::TooFewDiamonds:
            return "Not enough Diamonds: tripling costs " + std::to_string(OfflineManager::triplePrice) +
                   ", you have " + diamonds(now.Diamond);
        case T::None:
            break;
    }
    return "Tripled: +" + ActionFeedback::btcText(now.BTC - before.data.BTC) + " BTC for " +
           std::to_string(OfflineManager::triplePrice) + " Diamonds";
}

std::string RewardFeedback::advert(const std::string& handler, const std::string& /*id*/,
                                   const Before& before) const {
    using A = AdManager::Refusal;
    // Two handlers are routed here, so whatever is not the boost advert is the five-minute one.
    const A refusal = handler == "AdManager.ShowRewardedAd" ? before.boost : before.fiveMinute;
    switch (refusal) {
        case A::NoAdvert:
            return "No advert is ready yet: try again in a moment";
        // The 22 h is fixed text, not read from AdManager.
        case A::BoostFull:
            return "The boost is nearly full: another advert fits once 22 h or less are left";
        case A::NothingToGain:
            return "Nothing to gain yet: nothing is being mined";
        case A::None:
            break;
    }
    return "";  // the advert on view answers the press
}
