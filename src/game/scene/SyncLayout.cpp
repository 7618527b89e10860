// "Play on other devices" on the settings panel: off, a button that turns sync on and a field
// that takes a code from another device; on, the code as text and as a QR code (drawn by the page
// from the code), Copy, and the two ways to turn it off. The question of which game to play sits in
// its panel of the overlay table.
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"
#include "game/sync/DeviceSync.h"

void layoutSync(SceneBuilder& build, SceneManager& scene, DeviceSync& sync) {
    Panel& box = build.panel("GameScene.Sync", scene.Settings, "sync");
    build.label("GameScene.SyncTitle", &box, "subtitle", "Play on other devices");
    sync.status = &build.label("DeviceSync.status", &box, "sync-status");

    Panel& off = build.panel("DeviceSync.off", &box, "sync-off");
    sync.offPanel = &off;
    build.label("GameScene.SyncOffText", &off, "text",
                "Keep one game on your phone and your computer: turn this on here, then enter the code "
                "on the other device.");
    build.button("DeviceSync.TurnOn", &off, "primary", "DeviceSync.TurnOn", "", "Play on other devices");
    build.label("DeviceSync.codeInput.Caption", &off, "caption", "I have a code");
    sync.codeInput = &build.input("DeviceSync.codeInput", &off, "sync-code-input");
    build.button("DeviceSync.TakeCode", &off, "save-button", "DeviceSync.TakeCode", "", "Use this code");

    Panel& on = build.panel("DeviceSync.on", &box, "sync-on", false);
    sync.onPanel = &on;
    build.label(
        "DeviceSync.code.Caption", &on, "caption",
        "Your code: type it or scan it on your other device. Keep it to yourself: it opens your game.");
    sync.code = &build.label("DeviceSync.code", &on, "sync-code");
    // The page draws the QR code of a link to the game with the code after "#sync=".
    build.image("DeviceSync.qr", &on, "sync-qr");
    Panel& actions = build.panel("GameScene.SyncActions", &on, "save-actions");
    build.button("GameScene.SyncCopy", &actions, "sync-copy", "DeviceSync.CopyCode", "", "Copy");
    build.button("DeviceSync.TurnOff", &actions, "save-button", "DeviceSync.TurnOff", "", "Stop syncing");
    build.button("DeviceSync.TurnOffForget", &actions, "save-button", "DeviceSync.TurnOffForget", "",
                 "Stop and delete from the server");
    sync.message = &build.label("DeviceSync.message", &box, "save-message");

    Panel* question = scene.SyncConfirm;
    sync.confirm = question;
    sync.confirmText = &build.label("DeviceSync.confirmText", question, "text");
    layoutGameComparison(build, question, "DeviceSync.sync", "This device", "Other device", sync.comparison);
    build.button("DeviceSync.PlayThis", question, "primary", "DeviceSync.PlayThis", "",
                 "Play this device's game");
    build.button("DeviceSync.PlayOther", question, "primary", "DeviceSync.PlayOther", "",
                 "Play the other device's game");
}
