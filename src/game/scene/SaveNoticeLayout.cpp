// The failed-save notice in the balances bar (so it stays in view), and the games kept aside on
// the settings panel with the question asked before one is restored.
#include <string>

#include "game/KeptGames.h"
#include "game/SaveNotice.h"
#include "game/SceneManager.h"
#include "game/scene/Layout.h"
#include "game/scene/SceneBuilder.h"

void layoutSaveNotice(SceneBuilder& build, SaveNotice& notice) {
    // In the balances bar when there is one, else above the game.
    Element* bar = build.tree().find("GameScene.Hud");
    Panel& panel = build.panel("SaveNotice.notice", bar, "save-notice", false);
    notice.notice = &panel;
    build.label("SaveNotice.noticeTitle", &panel, "notice-title", SaveNotice::titleText);
    build.label("SaveNotice.noticeText", &panel, "text", SaveNotice::bodyText);
    build.button("SaveNotice.ExportGame", &panel, "primary", "SaveNotice.ExportGame", "", "Export");
    notice.exportValue = &build.input("SaveNotice.exportValue", &panel, "save-text");
    notice.exportValue->setShown(false);
}

void layoutKeptGames(SceneBuilder& build, SceneManager& scene, KeptGames& kept) {
    kept.settings = scene.Settings;
    Panel& box = build.panel("GameScene.KeptGames", scene.Settings, "kept-games");
    build.label("GameScene.KeptGamesTitle", &box, "subtitle", "Games kept aside");
    kept.none = &build.label("KeptGames.none", &box, "text", KeptGames::noneText);
    for (int i = 0; i < KeptGames::rowCount; ++i) {
        const std::string id = KeptGames::rowId(i);
        KeptGames::Row& row = kept.rows[static_cast<size_t>(i)];
        row.row = &build.panel("KeptGames.row" + id, &box, "kept-game", false);
        row.date = &build.label("KeptGames.date" + id, row.row, "kept-date");
        row.detail = &build.label("KeptGames.detail" + id, row.row, "kept-detail");
        row.restore = &build.button("KeptGames.Restore" + id, row.row, "save-button", "KeptGames.Restore", id,
                                    "Restore");
    }
    kept.more = &build.label("KeptGames.more", &box, "text");
    kept.more->setShown(false);
    kept.removed = &build.label("KeptGames.removed", &box, "text");
    kept.removed->setShown(false);
    kept.message = &build.label("KeptGames.message", &box, "save-message");

    // Made after the settings panel, so it lies above it.
    Panel& confirm = build.panel("KeptGames.confirm", nullptr, "dialog", false);
    kept.confirm = &confirm;
    build.label("KeptGames.confirmTitle", &confirm, "title", "Restore this game?");
    kept.confirmText = &build.label("KeptGames.confirmText", &confirm, "text");
    build.button("KeptGames.ConfirmRestore", &confirm, "primary", "KeptGames.ConfirmRestore", "", "Restore");
    build.button("KeptGames.CancelRestore", &confirm, "close", "KeptGames.CancelRestore", "", "Cancel");
}
