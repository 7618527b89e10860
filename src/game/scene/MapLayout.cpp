// The area map: the rebirth count, then one card per area with its BTC per second and either its
// travel button or what it takes to open it.
#include <string>

#include "game/MapSystem.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

const std::string prefix = "MapSystem.";

}  // namespace

void layoutMap(SceneBuilder& build, SceneManager& scene, MapSystem& map) {
    Panel* panel = scene.Maps;
    Panel& summary = build.panel("GameScene.MapRebirths", panel, "figure-row");
    build.label("GameScene.MapRebirthsCaption", &summary, "caption", "Rebirths");
    map.mapRebirth = &build.label(prefix + "mapRebirth", &summary, "figure");

    Panel& grid = build.panel("GameScene.MapAreas", panel, "map-grid");
    for (int area = 1; area <= areaCount; ++area) {
        const std::string n = std::to_string(area);
        Panel& card = build.panel("GameScene.MapArea" + n, &grid, "map-card");
        build.label("GameScene.MapArea" + n + "Name", &card, "card-title", "Area " + n);
        map.mapsAreaIncome[area - 1] = &build.label(prefix + "mapsArea" + n + "Income", &card, "income");

        // Area 1 is always open; the others open by rebirths, shown as their lock until then.
        Element* entryParent = &card;
        if (area > 1) {
            Panel& lock = build.panel(prefix + "area" + n + "Unlock", &card, "map-lock");
            build.label("GameScene.MapArea" + n + "Needs", &lock, "text",
                        "Opens at " + std::to_string(MapSystem::rebirthsNeeded[area - 1]) + " rebirths");
            Panel& entry = build.panel(prefix + "area" + n, &card, "map-entry", false);
            map.areaUnlock[area - 1] = &lock;
            map.areaEntry[area - 1] = &entry;
            entryParent = &entry;
        }
        build.button("SceneManager.GoArea" + n, entryParent, "map-area", "SceneManager.ChangeMapArea",
                     "GoArea" + n, "Go there");
    }
}
