// FarmView: the picture of the current area's farm above its shop. A rack per GPU kind owned
// (filled with its units, a unit standing for several past a rack's slots), a generator per energy
// kind owned, the power bar of demand against production, and the speed the farm moves at: the
// mining share while the game clock runs, still while it stands.
#pragma once

#include <array>
#include <cstdint>

#include "game/base/BigAmount.h"
#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"

class AppHost;
class BaseSystem;
class SceneManager;

class FarmView : public Controller {
public:
    // A rack draws this many units; more GPUs of a kind share the units out evenly.
    static constexpr int32_t rackSlots = 8;
    // The motion moves in steps this coarse, so a slowly changing share does not restart it.
    static constexpr float motionStep = 0.05f;

    FarmView(AppHost& host, BaseSystem& base, SceneManager& sceneManager)
        : baseSystem(base), scene(sceneManager), host_(host) {}
    const char* name() const override { return "FarmView"; }
    void Update(float deltaTime) override;

    BaseSystem& baseSystem;
    SceneManager& scene;

    struct Unit {
        Image* picture = nullptr;  // a rack or a generator; shown while any is owned
        Label* count = nullptr;    // "×12"
    };
    std::array<Unit, gpuKindCount> racks{};
    std::array<Unit, energyKindCount> sources{};
    Image* motion = nullptr;     // fill: the speed of the farm's motion, 0 still .. 1 full
    Image* powerBar = nullptr;   // fill: demand over production, red when demand is above it
    Label* powerText = nullptr;  // "120 W / 200 W"
    Color enoughColor = Color::white();
    Color shortColor = Color::white();

    // The fill of a rack holding `owned` GPUs: whole units of `rackSlots`, grouped past it.
    static float rackFill(int32_t owned);
    // The motion's speed for this production and demand while the clock runs (0 when it stands).
    static float motionSpeed(const BigAmount& production, const BigAmount& demand, bool clockRuns);

private:
    int shownArea() const;
    void writeUnits(int area);
    void writePower();

    AppHost& host_;
    std::array<int32_t, gpuKindCount> rackCounts_{};
    std::array<int32_t, energyKindCount> sourceCounts_{};
    int lastArea_ = 0;
    BigAmount lastProduction_{-1};
    BigAmount lastDemand_{-1};
};
