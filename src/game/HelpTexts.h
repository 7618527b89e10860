// HelpTexts: the short explanations a player can call up on a shop row, a balance or a panel
// figure. Most are fixed texts of the scene; a GPU row's says what one unit draws and mines and how
// long it takes to pay for itself at the current BTC price, refreshed for the area on screen.
#pragma once

#include <array>
#include <string>

#include "game/base/BigAmount.h"
#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"

class BaseSystem;
class BitcoinUpdater;
class SceneManager;

class HelpTexts : public Controller {
public:
    // Seconds of play between two refreshes of the shown area's GPU texts.
    static constexpr float refreshInterval = 1.0f;

    HelpTexts(BaseSystem& base, BitcoinUpdater& updaterRef, SceneManager& sceneManager)
        : baseSystem(base), bitcoinUpdater(updaterRef), scene(sceneManager) {}
    const char* name() const override { return "HelpTexts"; }
    void Update(float deltaTime) override;

    BaseSystem& baseSystem;
    BitcoinUpdater& bitcoinUpdater;
    SceneManager& scene;
    // Per area and GPU kind: the row's explanation ("<row>.Help").
    std::array<std::array<Label*, gpuKindCount>, areaCount> gpuHelp{};

    // One GPU kind's text in `area` at `price` (Cash per BTC; 0 before the first price).
    std::string gpuText(int area, int kind, double price) const;
    // A duration to the minute above an hour, to the second below: "45 s", "12 min 5 s", "3 h 20 min",
    // "4 d 2 h"; a wait past a thousand days says so.
    static std::string durationText(double seconds);

private:
    int shownArea() const;
    void refresh();

    float sinceRefresh_ = refreshInterval;
    int lastArea_ = 0;
};
