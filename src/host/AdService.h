// The rewarded-video advertising service as the game sees it: initialise, build a request, load
// an advert for a unit, ask whether it can be shown, show it, destroy it; a held advert reports
// its events through the handlers the game sets on it. Every callback and event arrives on the
// main loop, between frames, never inside one of the calls below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// A loaded advert. The service fills in the response information; the game sets the handlers.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    // The service's description of the answer that brought this advert; may be empty.
    virtual std::string responseInfo() const = 0;

    std::function<void(int64_t value, const std::string& currencyCode)> onPaid;
    std::function<void()> onImpressionRecorded;
    std::function<void()> onClicked;
    std::function<void()> onFullScreenContentOpened;
    std::function<void()> onFullScreenContentClosed;
    std::function<void(const std::string& error)> onFullScreenContentFailed;
};

// The targeting of a load; the game only ever asks for the default one.
struct AdRequest {};

// A load's end: an advert, or none and an error message.
using AdLoaded = std::function<void(std::shared_ptr<RewardedAd> ad, const std::string& error)>;

class AdService {
public:
    virtual ~AdService() = default;
    // `done` runs once the service is ready.
    virtual void initialize(std::function<void()> done) = 0;
    virtual AdRequest buildRequest() { return {}; }
    virtual void load(const std::string& unitId, const AdRequest& request, AdLoaded done) = 0;
    virtual bool canShow(const RewardedAd& ad) const = 0;
    // `onReward` runs when the viewer has earned the reward.
    virtual void show(RewardedAd& ad, std::function<void()> onReward) = 0;
    // Releases the advert; the service reports nothing more about it.
    virtual void destroy(RewardedAd& ad) = 0;

protected:
    // Runs an advert's event handler from a copy, since the handler may drop the advert.
    template <class Handler, class... Args>
    static void fire(const std::shared_ptr<RewardedAd>& ad, Handler RewardedAd::*handler, Args&&... args) {
        if (!ad)
            return;
        const Handler copy = (*ad).*handler;
        if (copy)
            copy(std::forward<Args>(args)...);
    }
};
