// SaveNotice: tells the player, on the game screen, that the game is not being saved (storage full,
// a folder that cannot be written, a preference that could not be stored), and offers the live
// game's save text so it can be kept by hand. It stays until the saves and the preferences are
// written again.
#pragma once

#include <vector>

#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class Preferences;
class SaveSystem;

class SaveNotice : public Controller {
public:
    SaveNotice(SaveSystem& save, const Preferences& preferences) : save_(save), preferences_(preferences) {}
    const char* name() const override { return "SaveNotice"; }
    void Update(float deltaTime) override;

    Panel* notice = nullptr;
    // The live game's save text, shown once the player asks for it.
    InputField* exportValue = nullptr;

    static constexpr const char* titleText = "Your progress is not being saved";
    static constexpr const char* bodyText =
        "The storage is full or cannot be written. Export your game and keep the text somewhere safe: "
        "Import in the settings brings it back.";

    // Puts the game as it stands now (not the last save that worked) into `exportValue`.
    void ExportGame();

    static const std::vector<HandlerRow<SaveNotice>>& handlerTable();

private:
    SaveSystem& save_;
    // The time of the last save, the daily streak and the sound switches live there.
    const Preferences& preferences_;
};
