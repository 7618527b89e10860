// The game screen's set-up: makes every element and controller, wires them, and registers the
// screen with the host under the name "GameScene".
#pragma once

#include <memory>

#include "game/scene/Settings.h"

class AppHost;
class PlayerStore;
class Screen;

struct GameSceneConfig {
    Settings settings;
    // Where the record is saved; null for the save files in the data folder.
    PlayerStore* store = nullptr;
    // Ask the price at "nativePriceUrl" (a native front end) instead of the same-origin "priceUrl"
    // (the browser); only the front end knows which it is.
    bool nativePriceAddress = false;
};

inline constexpr const char* gameSceneName = "GameScene";

// The screen's controllers at once, its elements and wiring as set-up steps still to run (see
// Screen::addSetUpStep).
std::unique_ptr<Screen> buildGameScene(AppHost& host, std::shared_ptr<const GameSceneConfig> config);
void registerGameScene(AppHost& host, std::shared_ptr<const GameSceneConfig> config);
