/*
 * Gives the host a factory instead of a finished screen: each call builds a new Screen with a
 * LoadingScript that holds the host and the game screen's name.
 */
#include "game/scene/LoadingScene.h"

#include "game/LoadingScript.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneBuilder.h"
#include "host/AppHost.h"

namespace {

std::unique_ptr<Screen> buildLoadingScene(AppHost& host) {
    auto screen = std::make_unique<Screen>(loadingSceneName);
    SceneBuilder build(*screen);
    auto& script = screen->add<LoadingScript>(host, gameSceneName);
    Panel& panel = build.panel("LoadingScene.Panel", nullptr, "loading");
    build.label("LoadingScene.Title", &panel, "title", "Starting the rigs…");
    // The script is added before its elements exist, so its two pointers are filled in here,
    // before the screen is handed over.
    script.loadingSlider = &build.slider("LoadingScript.loadingSlider", &panel, "progress");
    script.loadingPercent = &build.label("LoadingScript.loadingPercent", &panel, "percent", "0 %");
    return screen;
}

}  // namespace

void registerLoadingScene(AppHost& host) {
    host.registerScreen(loadingSceneName, [](AppHost& h) { return buildLoadingScene(h); });
}
