// The save's export and import fields on the settings panel, and their handlers.
#include <cerrno>
#include <cstdlib>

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

void registerSaveHandlers(Screen& screen, SaveSystem& save) {
    screen.addHandler("SaveSystem.ExportPlayer2", [&save](const std::string&) { save.ExportPlayer2(); });
    screen.addHandler("SaveSystem.ClearFields", [&save](const std::string&) { save.ClearFields(); });
    screen.addHandler("SaveSystem.ImportPlayer2", [&save](const std::string& id) {
        // The id is set with the button; a text that is not an integer does nothing.
        if (id.empty())
            return;
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(id.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
            return;
        save.ImportPlayer2(static_cast<int32_t>(value));
    });
}
