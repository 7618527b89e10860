// MapSystem: the area map. While the map is shown it writes each area's BTC per second, the
// rebirth count, and which areas the rebirths have opened; it keeps no state of its own.
#pragma once

#include <array>
#include <cstdint>

#include "game/base/BigAmount.h"
#include "game/base/PlayerData.h"
#include "host/Controller.h"
#include "host/Element.h"

class BaseSystem;
class SceneManager;

class MapSystem : public Controller {
public:
    MapSystem(BaseSystem& base, SceneManager& scene) : baseSystem(base), Scenemanager(scene) {}
    const char* name() const override { return "MapSystem"; }
    void Update(float deltaTime) override;

    BaseSystem& baseSystem;
    SceneManager& Scenemanager;

    Label* mapRebirth = nullptr;
    // mapsArea1Income ... mapsArea7Income, by area (index area - 1).
    std::array<Label*, areaCount> mapsAreaIncome{};
    // area2Unlock ... area7Unlock and area2 ... area7, by area (index area - 1; area 1 has none).
    std::array<Panel*, areaCount> areaUnlock{};
    std::array<Panel*, areaCount> areaEntry{};

    // Rebirths that open each area, by area (index area - 1); area 1 is always open.
    static constexpr std::array<int32_t, areaCount> rebirthsNeeded = {0, 5, 10, 25, 50, 75, 100};

    // One area's BTC per second before multipliers, after the pooled-energy limit.
    BigAmount PerSecCalculateArea(int area) const;
    BigAmount PerSecCalculateArea1() const { return PerSecCalculateArea(1); }
    BigAmount PerSecCalculateArea2() const { return PerSecCalculateArea(2); }
    BigAmount PerSecCalculateArea3() const { return PerSecCalculateArea(3); }
    BigAmount PerSecCalculateArea4() const { return PerSecCalculateArea(4); }
    BigAmount PerSecCalculateArea5() const { return PerSecCalculateArea(5); }
    BigAmount PerSecCalculateArea6() const { return PerSecCalculateArea(6); }
    BigAmount PerSecCalculateArea7() const { return PerSecCalculateArea(7); }

private:
    void writeArea(int area);
};
