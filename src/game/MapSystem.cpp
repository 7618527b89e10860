/*
 * Rewrites the map's labels and panels from the player data at every update while the map is
 * shown, and does nothing while it is not.
 */
#include "game/MapSystem.h"

#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/base/CryptoMethods.h"

static_assert(MapSystem::rebirthsNeeded.size() == areaCount);

BigAmount MapSystem::PerSecCalculateArea(int area) const {
    return baseSystem.AreaCoinsPerS(area);
}

void MapSystem::Update(float) {
    if (!Scenemanager.Maps || !Scenemanager.Maps->shown())
        return;
    const PlayerData& d = baseSystem.Data;
    if (mapRebirth)
        mapRebirth->setText(CryptoMethods::NotationMethod(BigAmount(d.RebirthNum), "F0"));
    for (int area = 1; area <= areaCount; ++area)
        writeArea(area);
    // Lock and entry are opposites, and reaching the number is enough: with 10 rebirths areas 2
    // and 3 are open, while area 4, which needs 25, stays locked.
    for (int area = 2; area <= areaCount; ++area) {
        const bool open = d.RebirthNum >= rebirthsNeeded[area - 1];
        if (Panel* lock = areaUnlock[area - 1])
            lock->setShown(!open);
        if (Panel* entry = areaEntry[area - 1])
            entry->setShown(open);
    }
}

void MapSystem::writeArea(int area) {
    Label* label = mapsAreaIncome[area - 1];
    if (!label)
        return;
    const BigAmount raw = PerSecCalculateArea(area);
    // The decimals follow the raw output, so a small farm keeps its four even when boosted.
    const char* format = raw < BigAmount(0.01) ? "F4" : "F2";
    label->setText(CryptoMethods::NotationMethod(baseSystem.WithMiningMultipliers(raw), format) + "  /s");
}
