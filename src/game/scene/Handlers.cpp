// The named handlers of the game screen: what its buttons, the runner and the web front end call.
#include "game/SceneManager.h"
#include "game/base/BaseSystem.h"
#include "game/scene/Layout.h"
#include "host/Screen.h"

void registerHandlers(Screen& screen, SceneManager& scene, BaseSystem& base) {
    auto withId = [&screen](const std::string& name, auto action) { screen.addHandler(name, action); };
    auto noId = [&screen](const std::string& name, auto action) {
        screen.addHandler(name, [action](const std::string&) { action(); });
    };

    withId("SceneManager.GameAndClose", [&scene](const std::string& id) { scene.GameAndClose(id); });
    withId("SceneManager.ChangeMapArea", [&scene](const std::string& id) { scene.ChangeMapArea(id); });
    withId("SceneManager.SettingsOpenClose", [&scene](const std::string& id) { scene.SettingsOpenClose(id); });
    withId("SceneManager.GameStore", [&scene](const std::string& id) { scene.GameStore(id); });
    noId("SceneManager.GameS", [&scene] { scene.GameS(); });
    noId("SceneManager.AllCloseGPUArea", [&scene] { scene.AllCloseGPUArea(); });
    noId("SceneManager.AllCloseEnergyArea", [&scene] { scene.AllCloseEnergyArea(); });

    withId("BaseSystem.OtherButton", [&base](const std::string& id) { base.OtherButton(id); });
    noId("BaseSystem.FullReset", [&base] { base.FullReset(); });
}
