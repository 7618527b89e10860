// The farm above the shop: the room (whose fill is the farm's motion) with a rack per GPU kind and
// a generator per energy kind, each with its count, then the power bar with its figure.
#include <string>

#include "game/FarmView.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

// Begins the addresses of the elements FarmView holds and of their captions; the panels that
// merely group them are addressed under GameScene.
const std::string prefix = "FarmView.";

// Builds one rack or generator and returns the pointers FarmView keeps. The picture starts hidden,
// and its title and count are its children, so they belong to it and not to the row.
FarmView::Unit layoutUnit(SceneBuilder& build, Panel& parent, const std::string& address,
                          const std::string& role, const std::string& title) {
    FarmView::Unit unit;
    unit.picture = &build.image(address, &parent, role);
    unit.picture->setShown(false);
    build.label(address + ".Title", unit.picture, "farm-title", title);
    unit.count = &build.label(address + ".Count", unit.picture, "farm-count");
    return unit;
}

}  // namespace

void layoutFarm(SceneBuilder& build, SceneManager& scene, FarmView& farm) {
    Panel& box = build.panel("GameScene.Farm", scene.GameP, "farm");
    farm.motion = &build.image(prefix + "motion", &box, "farm-room");
    farm.motion->setFill(0);
    Panel& racks = build.panel("GameScene.Farm.Racks", farm.motion, "farm-racks");
    for (int k = 1; k <= gpuKindCount; ++k) {
        farm.racks[k - 1] = layoutUnit(build, racks, prefix + "rack" + std::to_string(k), "farm-rack",
                                       "GPU " + std::to_string(k));
    }
    Panel& sources = build.panel("GameScene.Farm.Sources", farm.motion, "farm-sources");
    for (int k = 1; k <= energyKindCount; ++k) {
        farm.sources[k - 1] = layoutUnit(build, sources, prefix + "source" + std::to_string(k), "farm-source",
                                         "Energy " + std::to_string(k));
    }
    Panel& power = build.panel("GameScene.Farm.Power", &box, "farm-power");
    build.label(prefix + "powerText.Caption", &power, "caption", "Power");
    farm.powerBar = &build.image(prefix + "powerBar", &power, "farm-power-bar");
    farm.powerBar->setFill(0);
    farm.powerText = &build.label(prefix + "powerText", &power, "farm-power-text");
}
