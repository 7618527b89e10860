// An advertising service for tests and the headless runner, driven by a script: a load stays
// pending until `ready` or `fail` answers it, and the shown advert reports the reward, its close
// and its other events when told to. Each call runs its callbacks at once; one with nothing to
// act on (no pending load, no advert shown) does nothing and answers false.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/AdService.h"

class ScriptedAdService : public AdService {
public:
    void initialize(std::function<void()> done) override;
    void load(const std::string& unitId, const AdRequest& request, AdLoaded done) override;
    bool canShow(const RewardedAd& ad) const override;
    void show(RewardedAd& ad, std::function<void()> onReward) override;
    void destroy(RewardedAd& ad) override;

    // The pending load succeeds (with a new advert) or fails with `error`.
    bool ready();
    bool fail(const std::string& error);
    // Events of the advert being shown.
    bool reward();
    bool close();
    bool openFail(const std::string& error);
    bool paid(int64_t value, const std::string& currencyCode);
    bool impression();
    bool clicked();
    bool opened();

    bool loadPending() const { return static_cast<bool>(pending_); }
    bool showing() const { return shown_ != nullptr; }
    // The unit of every load asked for, in order.
    const std::vector<std::string>& unitsRequested() const { return units_; }

private:
    class Ad;
    std::shared_ptr<RewardedAd> shownAd() const;

    AdLoaded pending_;
    std::vector<std::shared_ptr<Ad>> live_;  // loaded and not destroyed
    Ad* shown_ = nullptr;
    std::vector<std::string> units_;
    int loaded_ = 0;
};
