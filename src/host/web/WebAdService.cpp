/*
 * Turns service calls into page calls keyed by integer ids, and the page's numbered events back
 * into callbacks. A load parks its callback in loading_ under the id the page returned; once the
 * advert arrives, deliver() moves that id to held_, where later events look it up. held_ is weak,
 * so whoever asked for the advert must keep it alive to receive its events.
 */
#include "host/web/WebAdService.h"

#include <emscripten.h>

#include <cmath>

// clang-format off
EM_JS(void, tycoonAdInit, (const char* clientId, int length, double demoSeconds), {
    tycoonHost.ads.init(tycoonHost.utf8Text(clientId, length), demoSeconds);
});
EM_JS(int, tycoonAdLoad, (), { return tycoonHost.ads.load(); });
EM_JS(int, tycoonAdCanShow, (int id), { return tycoonHost.ads.canShow(id) ? 1 : 0; });
EM_JS(void, tycoonAdShow, (int id), { tycoonHost.ads.show(id); });
EM_JS(void, tycoonAdDestroy, (int id), { tycoonHost.ads.destroy(id); });
// clang-format on

class WebAdService::Ad : public RewardedAd {
public:
    Ad(int id, std::string info) : id(id), info_(std::move(info)) {}
    std::string responseInfo() const override { return info_; }
    const int id;
    std::function<void()> onReward;

private:
    std::string info_;
};

void WebAdService::initialize(std::function<void()> done) {
    initialised_ = std::move(done);
    tycoonAdInit(clientId_.data(), static_cast<int>(clientId_.size()), demoSeconds_);
}

// The unit belongs to an app advertising account; the page's placements need none, so it stays
// on this side and never reaches the page.
void WebAdService::load(const std::string&, const AdRequest&, AdLoaded done) {
    // An answer delivered before this entry exists would be dropped, so the page must report a
    // load only after tycoonAdLoad() has returned.
    loading_[tycoonAdLoad()] = std::move(done);
}

bool WebAdService::canShow(const RewardedAd& ad) const {
    // The cast is unchecked: the advert must be one this service created.
    return tycoonAdCanShow(static_cast<const Ad&>(ad).id) != 0;
}

void WebAdService::show(RewardedAd& ad, std::function<void()> onReward) {
    auto& webAd = static_cast<Ad&>(ad);
    // Stored before the page is told to show, so the callback is in place for whenever the reward
    // event comes.
    webAd.onReward = std::move(onReward);
    tycoonAdShow(webAd.id);
}

void WebAdService::destroy(RewardedAd& ad) {
    const int id = static_cast<Ad&>(ad).id;
    // Events still to come for this id find no entry from here on and are dropped.
    held_.erase(id);
    tycoonAdDestroy(id);
}

void WebAdService::deliver(int event, int id, double value, const std::string& text) {
    switch (static_cast<Event>(event)) {
        case Event::Initialised: {
            // Taken out and cleared before the call, so it runs once and a callback that calls
            // initialize() again does not lose its new one.
            const auto done = std::move(initialised_);
            initialised_ = nullptr;
            if (done)
                done();
            return;
        }
        case Event::Loaded:
        case Event::LoadFailed: {
            auto found = loading_.find(id);
            if (found == loading_.end())
                return;
            const AdLoaded done = std::move(found->second);
            loading_.erase(found);
            if (static_cast<Event>(event) == Event::LoadFailed) {
                done(nullptr, text.empty() ? "no advert" : text);
                return;
            }
            auto ad = std::make_shared<Ad>(id, text);
            // Registered before the callback runs, so the advert can already be shown from inside
            // it. If the callback keeps no reference, the advert dies on return and this entry
            // expires.
            held_[id] = ad;
            done(ad, {});
            return;
        }
        default:
            break;
    }
    auto found = held_.find(id);
    if (found == held_.end())
        return;
    // The locked pointer keeps the advert alive until the handler returns, even if the handler
    // lets go of the last other reference.
    const std::shared_ptr<Ad> ad = found->second.lock();
    if (!ad) {
        held_.erase(found);
        return;
    }
    switch (static_cast<Event>(event)) {
        case Event::Reward: {
            // A copy is called, so the handler may replace the advert's onReward while it is
            // running.
            const std::function<void()> onReward = ad->onReward;
            if (onReward)
                onReward();
            break;
        }
        case Event::Opened:
            fire(ad, &RewardedAd::onFullScreenContentOpened);
            break;
        case Event::Impression:
            fire(ad, &RewardedAd::onImpressionRecorded);
            break;
        case Event::Clicked:
            fire(ad, &RewardedAd::onClicked);
            break;
        case Event::Paid:
            // The page's number arrives as a double and is rounded to the nearest integer: 1234.6
            // becomes 1235.
            fire(ad, &RewardedAd::onPaid, static_cast<int64_t>(std::llround(value)), text);
            break;
        case Event::Closed:
            fire(ad, &RewardedAd::onFullScreenContentClosed);
            break;
        case Event::OpenFailed:
            fire(ad, &RewardedAd::onFullScreenContentFailed, text);
            break;
        default:
            break;
    }
}
