// The save's export and import fields on the settings panel, and their buttons.
#include "game/SceneManager.h"
#include "game/base/SaveSystem.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutSave(SceneBuilder& build, SceneManager& scene, SaveSystem& save) {
    Panel& box = build.panel("GameScene.SaveTransfer", scene.Settings, "save-transfer");
    build.label("GameScene.SaveTransferTitle", &box, "subtitle", "Copy or paste your save");
    save.exportValue = &build.input("SaveSystem.exportValue", &box, "save-text");
    build.button("SaveSystem.ExportPlayer2", &box, "save-button", "SaveSystem.ExportPlayer2", "", "Export");
    save.importValue = &build.input("SaveSystem.importValue", &box, "save-text");
    build.button("SaveSystem.ImportPlayer2", &box, "save-button", "SaveSystem.ImportPlayer2", "0", "Import");
    save.importMessage = &build.label("SaveSystem.importMessage", &box, "save-message");
    build.button("SaveSystem.ClearFields", &box, "save-button", "SaveSystem.ClearFields", "", "Clear");
}
