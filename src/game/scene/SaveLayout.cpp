// The save's export and import fields on the settings panel, and their buttons. Copy and Download
// show the save text first (the export's handler); the page then copies or downloads what the
// field holds and tells ActionFeedback how it went. A chosen file's text goes into the import
// field and is imported, once the player says yes to the question that shows both games.
#include "game/SceneManager.h"
#include "game/base/SaveSystem.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutSave(SceneBuilder& build, SceneManager& scene, SaveSystem& save) {
    Panel& box = build.panel("GameScene.SaveTransfer", scene.Settings, "save-transfer");
    build.label("GameScene.SaveTransferTitle", &box, "subtitle", "Copy or paste your save");
    build.label("SaveSystem.exportValue.Caption", &box, "caption",
                "Your save, to keep or move to another device");
    save.exportValue = &build.input("SaveSystem.exportValue", &box, "save-text");
    Panel& exportRow = build.panel("GameScene.SaveExportRow", &box, "save-actions");
    build.button("SaveSystem.ExportPlayer2", &exportRow, "save-button", "SaveSystem.ExportPlayer2", "",
                 "Export");
    build.button("GameScene.SaveCopy", &exportRow, "save-copy", "SaveSystem.ExportPlayer2", "", "Copy");
    build.button("GameScene.SaveDownload", &exportRow, "save-download", "SaveSystem.ExportPlayer2", "",
                 "Download");

    build.label("SaveSystem.importValue.Caption", &box, "caption",
                "Paste a save here, or choose its file, to play it");
    save.importValue = &build.input("SaveSystem.importValue", &box, "save-text");
    Panel& importRow = build.panel("GameScene.SaveImportRow", &box, "save-actions");
    build.button("SaveSystem.ImportPlayer2", &importRow, "save-button", "SaveSystem.ImportPlayer2", "0",
                 "Import");
    Panel& picker = build.panel("GameScene.SaveFilePicker", &importRow, "file-picker");
    build.label("GameScene.SaveFile.Caption", &picker, "caption", "Import a file");
    build.input("GameScene.SaveFile", &picker, "save-file");
    build.button("SaveSystem.ClearFields", &importRow, "save-button", "SaveSystem.ClearFields", "", "Clear");
    save.importMessage = &build.label("SaveSystem.importMessage", &box, "save-message");

    // The question before an import replaces the game played now, inside its panel of the overlay
    // table; the game replaced is kept aside, and says so.
    Panel* question = scene.ImportConfirm;
    save.importConfirm = question;
    build.label("GameScene.ImportConfirmText", question, "text",
                "The imported game becomes the game you play. The game you play now is kept aside under "
                "\"Games kept aside\", so you can restore it.");
    layoutGameComparison(build, question, "SaveSystem.import", "Now", "Imported", save.importComparison);
    build.button("SaveSystem.ConfirmImport", question, "primary", "SaveSystem.ConfirmImport", "", "Import");
}
