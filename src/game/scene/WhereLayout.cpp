// Where the player is: each area shop's header names its area, and the map marks the card of the
// area on screen (in place of its travel button).
#include <string>

#include "game/AreaMarks.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutShopHeaders(SceneBuilder& build, SceneManager& scene) {
    for (int area = 1; area <= areaCount; ++area) {
        const std::string name = "Area " + std::to_string(area);
        const std::string suffix = area == 1 ? "" : std::to_string(area);
        build.label("GameScene.Gamegpu" + suffix + ".Area", scene.gpuPanel(area), "title", name);
        build.label("GameScene.Gameenergy" + suffix + ".Area", scene.energyPanel(area), "title", name);
    }
}

void layoutMapMarks(SceneBuilder& build, AreaMarks& marks) {
    for (int area = 1; area <= areaCount; ++area) {
        // The map's cards (MapLayout.cpp).
        const std::string card = "GameScene.MapArea" + std::to_string(area);
        Label& here = build.label("AreaMarks.here" + std::to_string(area), build.tree().find(card), "here",
                                  "You are here");
        here.setShown(false);
        marks.here[area - 1] = &here;
        marks.travel[area - 1] =
            dynamic_cast<Button*>(build.tree().find("SceneManager.GoArea" + std::to_string(area)));
    }
}
