// The settings panel's two sound toggles, each with its on and off icons and the caption shown
// while it is off.
#include "game/SceneManager.h"
#include "game/SoundManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

const std::string prefix = "SoundManager.";

}  // namespace

std::shared_ptr<void> layoutSound(SceneBuilder& build, SceneManager& scene, SoundManager& sound) {
    // Without a settings panel nothing is built, `sound` is left unattached and the caller gets a
    // null handle.
    if (!scene.Settings)
        return nullptr;
    Panel& row = build.panel("GameScene.SoundToggles", scene.Settings, "toggles");
    // Gathers the element pointers so that `attach` receives both toggles at once. The fields
    // ending in "Click" belong to the effects toggle and the others to the music toggle; each
    // toggle also has its own press handler, so one can change without the other.
    SoundManager::Toggles t;
    Button& music =
        build.button(prefix + "MusicToggle", &row, "toggle", prefix + "OnButtonPress", "", "Music");
    t.soundOnIcon = &build.image(prefix + "soundOnIcon", &music, "icon-music-on");
    t.soundOffIcon = &build.image(prefix + "soundOffIcon", &music, "icon-music-off");
    t.soundOffIconText = &build.label(prefix + "soundOffIconText", &music, "state", "off");
    Button& effects = build.button(prefix + "EffectsToggle", &row, "toggle", prefix + "OnButtonPressClick",
                                   "", "Click sounds");
    t.soundOnIconClick = &build.image(prefix + "soundOnIconClick", &effects, "icon-effects-on");
    t.soundOffIconClick = &build.image(prefix + "soundOffIconClick", &effects, "icon-effects-off");
    t.soundOffIconTextClick = &build.label(prefix + "soundOffIconTextClick", &effects, "state", "off");
    // The handle that `attach` returns goes to the caller, which decides how long to hold it.
    return sound.attach(t);
}
