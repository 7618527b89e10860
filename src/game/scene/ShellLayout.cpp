// The shell's panels above the game (the exit confirmation and the offline warning), the social
// and store buttons of the settings panel.
#include "game/OtherSceneM.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

const std::string prefix = "OtherSceneM.";

}  // namespace

void layoutShell(SceneBuilder& build, OtherSceneM& shell, SceneManager& scene) {
    // Made last, so they lie above every panel of the game.
    Panel& exitPanel = build.panel(prefix + "exitPanel", nullptr, "dialog", false);
    shell.exitPanel = &exitPanel;
    build.label(prefix + "exitPanelTitle", &exitPanel, "title", "Leave the game?");
    build.label(prefix + "exitPanelText", &exitPanel, "text",
                "Your mining rigs keep running while you are away.");
    // Staying comes first: the panel's first button takes the focus, so a back key pressed by
    // mistake and then Enter keep the game.
    build.button(prefix + "HideExitPanel", &exitPanel, "primary", prefix + "QuitP", "HideExitPanel", "Stay");
    build.button(prefix + "ConfirmExit", &exitPanel, "danger", prefix + "QuitP", "ConfirmExit", "Leave");

    Panel& warning = build.panel(prefix + "noInternetWarning", nullptr, "dialog", false);
    shell.noInternetWarning = &warning;
    build.label(prefix + "noInternetWarningTitle", &warning, "title", "No internet connection");
    build.label(prefix + "noInternetWarningText", &warning, "text",
                "The game is paused until a network can be reached again.");
    build.button(prefix + "CheckInternetConnect", &warning, "primary", prefix + "CheckInternetConnect", "",
                 "Try again");

    if (scene.Settings) {
        build.button(prefix + "Instagram", scene.Settings, "link", prefix + "Instagram", "",
                     "Follow the studio");
        build.button(prefix + "GooglePlayGameLike", scene.Settings, "link", prefix + "GooglePlayGameLike", "",
                     "Rate the game");
    }
}
