// AdManager: rewarded adverts. Keeps one advert loaded from the advertising service, shows it for
// a speed boost (2 hours of doubled production, up to 24) or for five minutes' worth of BTC, and
// runs the boost's timer, with a catch-up for the time away.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;
class AdService;
class BaseSystem;
class RewardedAd;
class SceneManager;

class AdManager : public Controller {
public:
    AdManager(AppHost& host, std::string adUnitId, BaseSystem& base, SceneManager& scene)
        : basesystem(base), Scenemanager(scene), host_(host), _adUnitId(std::move(adUnitId)) {}
    ~AdManager() override;
    const char* name() const override { return "AdManager"; }
    void Start() override;
    void Update(float deltaTime) override;

    BaseSystem& basesystem;
    SceneManager& Scenemanager;
    Label* TimeText = nullptr;
    Image* AdSliderFill = nullptr;
    Label* Ad5MinRewarded = nullptr;
    Panel* ad5MinInformObject = nullptr;
    Label* ad5MinInformText = nullptr;
    // The five-minute offer's button, hidden while the gain reads as nothing, and the note that
    // takes its place.
    Button* watch5MinButton = nullptr;
    Label* nothingToGain = nullptr;

    static constexpr float boostPerAdvert = 7200;   // seconds
    static constexpr float boostCap = 86400;        // the timer's full bar
    static constexpr float lastBoostAbove = 79200;  // more left than this takes no more
    static constexpr int32_t gainSeconds = 300;     // the five-minute gain

    void LoadRewardedAd();
    void ShowRewardedAd();
    void ShowRewardedAd5Min();
    void Close5MinAd();
    // Why an advert button would do nothing now, if it would.
    enum class Refusal { None, NoAdvert, BoostFull, NothingToGain };
    Refusal boostRefusal() const;
    Refusal fiveMinuteRefusal() const;
    // The five-minute gain as the offer shows it ("900.00").
    std::string fiveMinuteGainText() const;

    // Once, by the central controller's start-up, after the offline earnings.
    void GameTimerOfflineAd();

    // "1h 30m / 24h" for 5400 s left; "0h / 24h" when none is.
    static std::string BoostTimeText(float secondsLeft);

    static const std::vector<HandlerRow<AdManager>>& handlerTable();

private:
    AdService* service() const;
    // An advert is held and the service may show it now.
    bool advertReady() const;
    void showAdvert(std::function<void()> onReward);
    void subscribe(RewardedAd& ad);
    // A callback that does nothing once this controller is gone (the service may outlive it).
    template <class F>
    auto whileAlive(F f) {
        return [alive = std::weak_ptr<bool>(alive_), f](auto&&... args) {
            if (!alive.expired())
                f(std::forward<decltype(args)>(args)...);
        };
    }

    AppHost& host_;
    std::string _adUnitId;  // the service account's unit; never shown or logged
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
