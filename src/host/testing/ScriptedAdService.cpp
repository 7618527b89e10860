/*
 * Stands in for a rewarded advert service whose events happen on command. load only stores its
 * callback; ready or fail later completes it, and ready creates an advert held in live_. show
 * marks a live advert as shown_, and reward, close, openFail, paid, impression and clicked then
 * act on that advert, returning false when none is shown. destroy ends an advert's life here.
 */
#include "host/testing/ScriptedAdService.h"

#include <algorithm>

class ScriptedAdService::Ad : public RewardedAd {
public:
    explicit Ad(int number) : info_("scripted advert " + std::to_string(number)) {}
    std::string responseInfo() const override { return info_; }
    std::function<void()> onReward;

private:
    std::string info_;
};

void ScriptedAdService::initialize(std::function<void()> done) {
    if (done)
        done();
}

void ScriptedAdService::load(const std::string& unitId, const AdRequest&, AdLoaded done) {
    units_.push_back(unitId);
    // A newer load replaces one still pending (a screen started again asks anew).
    pending_ = std::move(done);
}

bool ScriptedAdService::canShow(const RewardedAd& ad) const {
    const bool live =
        std::any_of(live_.begin(), live_.end(), [&](const auto& held) { return held.get() == &ad; });
    // Compared by address, so a destroyed advert or the one already on show is refused.
    return live && shown_ != &ad;
}

void ScriptedAdService::show(RewardedAd& ad, std::function<void()> onReward) {
    if (!canShow(ad))
        return;
    // The cast holds because canShow found the advert in live_, which ready fills with Ad objects
    // only.
    shown_ = static_cast<Ad*>(&ad);
    shown_->onReward = std::move(onReward);
}

void ScriptedAdService::destroy(RewardedAd& ad) {
    // Cleared before the owner is dropped, so shown_ does not dangle.
    if (shown_ == &ad)
        shown_ = nullptr;
    std::erase_if(live_, [&](const auto& held) { return held.get() == &ad; });
}

bool ScriptedAdService::ready() {
    if (!pending_)
        return false;
    const AdLoaded done = std::move(pending_);
    // Emptied before the callback runs, so a load made inside it stays pending instead of being
    // wiped. The explicit reset is needed because a moved-from std::function has no specified
    // state.
    pending_ = nullptr;
    auto ad = std::make_shared<Ad>(++loaded_);
    live_.push_back(ad);
    done(ad, {});
    return true;
}

bool ScriptedAdService::fail(const std::string& error) {
    if (!pending_)
        return false;
    const AdLoaded done = std::move(pending_);
    pending_ = nullptr;
    done(nullptr, error);
    return true;
}

// Returns an owning pointer, so the advert survives a handler that destroys it during the call.
std::shared_ptr<RewardedAd> ScriptedAdService::shownAd() const {
    for (const auto& ad : live_) {
        if (ad.get() == shown_)
            return ad;
    }
    return nullptr;
}

bool ScriptedAdService::reward() {
    if (!shown_)
        return false;
    const auto ad = shownAd();  // the reward may replace the advert
    // Copied because the callback may destroy the advert or show it anew, replacing the stored
    // function under the running one. The advert stays shown, so a reward can precede the close.
    const std::function<void()> onReward = shown_->onReward;
    if (onReward)
        onReward();
    return true;
}

bool ScriptedAdService::close() {
    const auto ad = shownAd();
    if (!ad)
        return false;
    // Cleared before the handler runs, so an advert shown from inside it stays shown. The closed
    // advert remains in live_ until destroy.
    shown_ = nullptr;
    fire(ad, &RewardedAd::onFullScreenContentClosed);
    return true;
}

bool ScriptedAdService::openFail(const std::string& error) {
    const auto ad = shownAd();
    if (!ad)
        return false;
    shown_ = nullptr;
    fire(ad, &RewardedAd::onFullScreenContentFailed, error);
    return true;
}

bool ScriptedAdService::paid(int64_t value, const std::string& currencyCode) {
    const auto ad = shownAd();
    if (!ad)
        return false;
    fire(ad, &RewardedAd::onPaid, value, currencyCode);
    return true;
}

bool ScriptedAdService::impression() {
    const auto ad = shownAd();
    if (!ad)
        return false;
    fire(ad, &RewardedAd::onImpressionRecorded);
    return true;
}

bool ScriptedAdService::clicked() {
    const auto ad = shownAd();
    if (!ad)
        return false;
    fire(ad, &RewardedAd::onClicked);
    return true;
}

bool ScriptedAdService::opened() {
    const auto ad = shownAd();
    if (!ad)
        return false;
    fire(ad, &RewardedAd::onFullScreenContentOpened);
    return true;
}
