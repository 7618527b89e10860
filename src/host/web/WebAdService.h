// Rewarded adverts in the browser: the page's advert module (web/ads.js) shows them, through the
// H5 games Ad Placement API when the deployment sets an ad client id, or as a plainly labelled
// demo card otherwise. The page queues what happens and hands it over before the next frame
// (`tycoon_ad_event`), so every callback runs on the main loop between frames.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/AdService.h"

class WebAdService : public AdService {
public:
    // What the page reports; the numbers are shared with web/ads.js.
    enum class Event {
        Initialised = 0,
        Loaded = 1,      // text: the response information
        LoadFailed = 2,  // text: the error
        Reward = 3,
        Opened = 4,
        Impression = 5,
        Clicked = 6,
        Paid = 7,  // value and text: the currency code
        Closed = 8,
        OpenFailed = 9,  // text: the error
    };

    // `clientId` empty chooses the demo advert, shown for `demoSeconds`.
    WebAdService(std::string clientId, double demoSeconds)
        : clientId_(std::move(clientId)), demoSeconds_(demoSeconds) {}

    void initialize(std::function<void()> done) override;
    void load(const std::string& unitId, const AdRequest& request, AdLoaded done) override;
    bool canShow(const RewardedAd& ad) const override;
    void show(RewardedAd& ad, std::function<void()> onReward) override;
    void destroy(RewardedAd& ad) override;

    // One event from the page, for the advert (or load) `id`; unknown ids are dropped.
    void deliver(int event, int id, double value, const std::string& text);

private:
    class Ad;

    std::string clientId_;
    double demoSeconds_;
    std::function<void()> initialised_;
    std::map<int, AdLoaded> loading_;
    std::map<int, std::weak_ptr<Ad>> held_;
};
