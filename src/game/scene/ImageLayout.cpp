// The timed image: a tip about the game that comes up above it now and then, with a button to
// put it away; and the consent texts, whose links open the privacy policy and the terms of use.
#include "game/ImageController.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

namespace {

const std::string prefix = "ImageController.";

// One a time, the next at each appearance: what helps a player most and is easy to miss.
const std::vector<std::string> tips = {
    "Tip: energy is shared by all areas. When your GPUs need more watts than you make, every GPU slows "
    "down, so add energy before more GPUs.",
    "Tip: in 10x and 100x mode a buy button lights up only when the whole batch fits your Cash and slots.",
    "Tip: BTC is sold at the real Bitcoin price. Open Sell BTC to turn what you mined into Cash.",
    "Tip: unlock a higher GPU kind as soon as you can: it mines far more per slot.",
    "Tip: your farms keep mining while you are away, and you get part of it back when you return.",
};

}  // namespace

void layoutImage(SceneBuilder& build, SceneManager& scene, ImageController& image) {
    // Made after the panels, so it lies above the game.
    Image& tip = build.image(prefix + "imageComponent", nullptr, "tip");
    image.imageComponent = &tip;
    image.tipText = &build.label(prefix + "tipText", &tip, "text");
    image.tips = tips;
    build.button(prefix + "DeactivateImmediately", &tip, "close", prefix + "DeactivateImmediately", "",
                 "Got it");

    if (scene.PermissionNew) {
        image.privacyText = &build.label(prefix + "privacyText", scene.PermissionNew, "consent");
        image.termsText = &build.label(prefix + "termsText", scene.PermissionNew, "consent");
    }
    if (scene.PrivacyPandTermofuse) {
        image.privacyText1 = &build.label(prefix + "privacyText1", scene.PrivacyPandTermofuse, "consent");
        image.termsText1 = &build.label(prefix + "termsText1", scene.PrivacyPandTermofuse, "consent");
    }
    if (scene.Settings) {
        build.button("GameScene.PrivacyPolicyOpen", scene.Settings, "link", "SceneManager.SettingsOpenClose",
                     "PrivacyPolicyOpen", "Privacy policy and terms");
    }
}
