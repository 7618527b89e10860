/*
 * Runs the cycle of a rewarded advert: load one, offer it while it can be shown, pay the reward
 * when the service reports it, load the next when the advert closes or fails to open. Two offers
 * share the single held advert, and each press asks its refusal method before showing it. Rewards
 * are paid by changing the central controller's Data: the boost adds seconds to a timer, the other
 * offer adds BTC at once. Update turns that timer into the income multiplier and the boost display
 * each frame, while GameTimerOfflineAd settles it for the time away.
 */
#include "game/gain/AdManager.h"

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"
#include "game/base/DurationParts.h"
#include "game/base/OfflineTime.h"
#include "host/AdService.h"
#include "host/AppHost.h"
#include "host/Log.h"

AdManager::~AdManager() {
    if (rewardedAd && service())
        service()->destroy(*rewardedAd);
}

AdService* AdManager::service() const {
    return host_.platform().ads;
}

// Loading waits for the service to report that it is initialized. With no service nothing loads,
// so both offers answer NoAdvert.
void AdManager::Start() {
    if (AdService* ads = service())
        ads->initialize(whileAlive([this] { LoadRewardedAd(); }));
}

void AdManager::LoadRewardedAd() {
    AdService* ads = service();
    if (!ads)
        return;
    // The old advert is given up before the new request, so rewardedAd stays empty until the
    // answer arrives and advertReady is false meanwhile.
    if (rewardedAd) {
        ads->destroy(*rewardedAd);
        rewardedAd.reset();
    }
    Log& log = host_.platform().log;
    log.info("Loading the rewarded ad.");
    ads->load(_adUnitId, ads->buildRequest(),
              whileAlive([this, &log](std::shared_ptr<RewardedAd> ad, const std::string& error) {
                  // An advert that arrives together with an error text counts as failed too and is
                  // not kept.
                  if (!ad || !error.empty()) {
                      // Not retried: nothing loads again until an advert closes or fails to open.
                      log.error("Rewarded ad failed to load an ad with error : " + error);
                      return;
                  }
                  log.info("Rewarded ad loaded with response : " + ad->responseInfo());
                  rewardedAd = std::move(ad);
                  subscribe(*rewardedAd);
              }));
}

// The handlers that only log capture just the log; the two that load again use this controller and
// so go through whileAlive.
void AdManager::subscribe(RewardedAd& ad) {
    Log& log = host_.platform().log;
    ad.onPaid = [&log](int64_t value, const std::string& currency) {
        log.info("Rewarded ad paid " + std::to_string(value) + " " + currency + ".");
    };
    ad.onImpressionRecorded = [&log] { log.info("Rewarded ad recorded an impression."); };
    ad.onClicked = [&log] { log.info("Rewarded ad was clicked."); };
    ad.onFullScreenContentOpened = [&log] { log.info("Rewarded ad full screen content opened."); };
    ad.onFullScreenContentClosed = whileAlive([this, &log] {
        log.info("Rewarded ad full screen content closed.");
        LoadRewardedAd();
    });
    ad.onFullScreenContentFailed = whileAlive([this, &log](const std::string& error) {
        log.error("Rewarded ad failed to open full screen content with error : " + error);
        LoadRewardedAd();
    });
}

bool AdManager::advertReady() const {
    return rewardedAd && service() && service()->canShow(*rewardedAd);
}

// Needs a held advert and a service, as it dereferences both unchecked; callers make sure through
// a refusal method, which starts with advertReady.
void AdManager::showAdvert(std::function<void()> onReward) {
    // The reward comes from the service, not from a press, and is kept as a press's change is.
    service()->show(*rewardedAd,
                    whileAlive([this, onReward = std::move(onReward)] { basesystem.keepChanges(onReward); }));
}

AdManager::Refusal AdManager::boostRefusal() const {
    if (!advertReady())
        return Refusal::NoAdvert;
    // The limit is the full bar less one advert, 86400 - 7200 = 79200. Exactly 79200 s left is
    // still accepted and fills the bar to 86400; 79201 is refused.
    if (basesystem.Data.gameSpeedTimer > lastBoostAbove)
        return Refusal::BoostFull;
    return Refusal::None;
}

std::string AdManager::fiveMinuteGainText() const {
    return CryptoMethods::NotationMethod(basesystem.Data.BTCPerSecond * BigAmount(gainSeconds), "F2");
}

AdManager::Refusal AdManager::fiveMinuteRefusal() const {
    if (!advertReady())
        return Refusal::NoAdvert;
    // An advert watched for nothing is no reward: none is offered while the gain shows as 0.00.
    if (CryptoMethods::readsAsZero(fiveMinuteGainText()))
        return Refusal::NothingToGain;
    return Refusal::None;
}

void AdManager::ShowRewardedAd() {
    if (boostRefusal() != Refusal::None)
        return;
    showAdvert([this] { basesystem.Data.gameSpeedTimer += boostPerAdvert; });
}

void AdManager::ShowRewardedAd5Min() {
    if (fiveMinuteRefusal() != Refusal::None)
        return;
    showAdvert([this] {
        PlayerData& data = basesystem.Data;
        // Worked out when the reward arrives, not at the press, so the notice shows the amount
        // really added: at 3 BTC per second, 3 * 300 = 900.
        const BigAmount gain = data.BTCPerSecond * BigAmount(gainSeconds);
        data.BTC += gain;
        if (ad5MinInformObject)
            ad5MinInformObject->setShown(true);
        if (ad5MinInformText)
            ad5MinInformText->setText(CryptoMethods::NotationMethod(gain, "F2"));
    });
}

void AdManager::Close5MinAd() {
    if (ad5MinInformObject)
        ad5MinInformObject->setShown(false);
}

std::string AdManager::BoostTimeText(float secondsLeft) {
    // Written as a negated test so that NaN also takes this branch, along with zero and negative
    // time.
    if (!(secondsLeft > 0))
        return "0h / 24h";
    const DurationParts d(secondsLeft);
    // Minutes are padded to two digits, hours are not: 3900 s reads "1h 05m / 24h".
    const int64_t minutes = d.minutesPart();
    return std::to_string(d.totalHours()) + "h " + (minutes < 10 ? "0" : "") + std::to_string(minutes) +
           "m / 24h";
}

void AdManager::Update(float deltaTime) {
    PlayerData& data = basesystem.Data;
    if (TimeText)
        TimeText->setText(BoostTimeText(data.gameSpeedTimer));
    // The multiplier follows from the timer on every frame, so a reward only has to add seconds
    // for the boost to start.
    if (data.gameSpeedTimer > 0) {
        data.gameSpeedTimer -= deltaTime;
        data.gameSpeedIncome = 2;
    } else {
        data.gameSpeedIncome = 1;
    }
    if (AdSliderFill)
        AdSliderFill->setFill(data.gameSpeedTimer / boostCap);
    // The gain is formatted only while its offer is on screen. One text then decides the figure,
    // the button and the note, so they cannot disagree.
    if (!Scenemanager.Ad5MinRewarded || !Scenemanager.Ad5MinRewarded->shown())
        return;
    const std::string gain = fiveMinuteGainText();
    if (Ad5MinRewarded)
        Ad5MinRewarded->setText(gain);
    const bool nothing = CryptoMethods::readsAsZero(gain);
    if (watch5MinButton)
        watch5MinButton->setShown(!nothing);
    if (nothingToGain)
        nothingToGain->setShown(nothing);
}

void AdManager::GameTimerOfflineAd() {
    if (!basesystem.Data.gameTimeBottomAd)
        return;
    const Platform& platform = host_.platform();
    const std::optional<double> away = OfflineTime::secondsAway(platform.preferences, platform.clock);
    // Leaves before the timer and the multiplier are touched, so both keep their values.
    if (!away) {
        platform.log.error(
            "speed boost: the time of the last save is missing or unreadable; no time is charged");
        return;
    }
    PlayerData& data = basesystem.Data;
    const float e = static_cast<float>(*away);
    const float t = data.gameSpeedTimer;
    if (t > 0) {
        // The boost survives only if more than the time away is left after taking it off.
        const float d = t - e;
        data.gameSpeedTimer = d > e ? d : 0;
        data.gameSpeedIncome = 2;
    } else {
        data.gameSpeedIncome = 1;
    }
}

// The rows pair a text name with a member pointer and hold no object, so one table, built at the
// first call, serves every instance. Renaming a method leaves its text name as it was.
const std::vector<HandlerRow<AdManager>>& AdManager::handlerTable() {
    using A = AdManager;
    static const std::vector<HandlerRow<A>> table = {
        plainHandler("ShowRewardedAd", &A::ShowRewardedAd),
        plainHandler("ShowRewardedAd5Min", &A::ShowRewardedAd5Min),
        plainHandler("Close5MinAd", &A::Close5MinAd),
    };
    return table;
}
