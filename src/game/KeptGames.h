// KeptGames: the games kept aside (a damaged save renamed aside at a load, a game replaced by a new
// game, an import or a restore), listed on the settings panel with when and why they were kept,
// each with a Restore button that asks first. Restoring makes the kept game the live one; the game played
// until then is kept aside in its turn.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/base/SaveSystem.h"
#include "host/Controller.h"
#include "host/Element.h"
#include "host/HandlerTable.h"

class AppHost;

class KeptGames : public Controller {
public:
    // The most recent kept games listed; the count of older ones is shown below them.
    static constexpr int rowCount = 5;

    KeptGames(AppHost& host, SaveSystem& save) : host_(host), save_(save) {}
    const char* name() const override { return "KeptGames"; }
    // Lists the kept games each time the settings panel opens, and again while it is open when a
    // game was kept aside meanwhile (a sync's choice); the back key closes the question.
    void Update(float deltaTime) override;

    struct Row {
        Panel* row = nullptr;
        Label* date = nullptr;
        Label* detail = nullptr;
        Button* restore = nullptr;
    };
    Panel* settings = nullptr;  // the panel whose opening lists the games
    std::array<Row, rowCount> rows{};
    Label* none = nullptr;
    Label* more = nullptr;
    Label* removed = nullptr;  // how many of the oldest went to keep at most SaveSystem::keptGamesMax
    Label* message = nullptr;  // what became of the last restore
    Panel* confirm = nullptr;
    Label* confirmText = nullptr;

    static constexpr const char* noneText = "No game is kept aside.";
    static constexpr const char* restoredText = "The kept game is the one you play now.";
    static constexpr const char* unreadableText = "That game cannot be read, so it was not restored.";
    static constexpr const char* notWrittenText =
        "The game could not be restored: the storage cannot be written. Nothing was changed.";

    // The row ids "1" ... "5", most recent first.
    static std::string rowId(int index) { return std::to_string(index + 1); }

    void Refresh();
    // Asks whether to restore the game of the row `id`.
    void Restore(const std::string& id);
    void ConfirmRestore();
    void CancelRestore();

    static const std::vector<HandlerRow<KeptGames>>& handlerTable();

    // The local date and time a game was kept, "2026-03-01 13:00".
    std::string keptAtText(DateTime utc) const;

private:
    std::string describe(const SaveSystem::KeptGame& game) const;

    AppHost& host_;
    SaveSystem& save_;
    std::vector<SaveSystem::KeptGame> listed_;
    std::string pending_;  // the path the question is about
    bool settingsShown_ = false;
    uint64_t keptSeen_ = 0;  // the save system's kept-change count the list was made at
};
