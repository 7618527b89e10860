// The level and its progress bar, in the balances bar so they are always in view.
#include "game/XpController.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutXp(SceneBuilder& build, XpController& xp) {
    Element* hud = build.tree().find("GameScene.Hud");
    Panel& level = build.panel("GameScene.Level", hud, "level");
    xp.LevelText = &build.label("XpController.LevelText", &level, "level-text", "lvl 0");
    xp.XpProgressBar = &build.image("XpController.XpProgressBar", &level, "level-bar");
}
