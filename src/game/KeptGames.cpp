/*
 * Lists the kept games when the settings panel opens or the save system's change count moves, and
 * takes one of them through a confirmed restore. Refresh copies the list into listed_, and both
 * the rows and Restore index that copy. Restore only stores the chosen path in pending_ and opens
 * the question; ConfirmRestore consumes the path and hands it to the save system, while
 * CancelRestore drops it.
 */
#include "game/KeptGames.h"

#include "game/base/CryptoMethods.h"
#include "game/base/GameSummary.h"
#include "host/AppHost.h"
#include "host/Preferences.h"
#include "host/WallClock.h"

namespace {

void setText(Label* label, const std::string& text) {
    if (label)
        label->setText(text);
}

}  // namespace

void KeptGames::Update(float) {
    if (confirm && confirm->shown() && host_.backKeyDown())
        CancelRestore();
    const bool shown = settings && settings->onScreen();
    // Only the step from closed to open clears the message, so the result of a restore stays
    // readable while the panel remains open.
    if (shown && !settingsShown_) {
        setText(message, "");
        Refresh();
    } else if (shown && save_.keptChangeCount() != keptSeen_) {
        Refresh();
    }
    settingsShown_ = shown;
}

std::string KeptGames::keptAtText(DateTime utc) const {
    return localMinuteText(utc, host_.platform().clock);
}

std::string KeptGames::describe(const SaveSystem::KeptGame& game) const {
    if (!game.record)
        return "Damaged: it cannot be read";
    return std::string(keptCause(game.cause).label) + " · level " + std::to_string(game.record->Level) +
           " · Cash " + CryptoMethods::NotationMethod(game.record->Cash, "F0");
}

void KeptGames::Refresh() {
    // Noting the count here keeps Update from listing again until it changes.
    keptSeen_ = save_.keptChangeCount();
    listed_ = save_.ListKeptGames();
    for (int i = 0; i < rowCount; ++i) {
        Row& row = rows[static_cast<size_t>(i)];
        const bool used = i < static_cast<int>(listed_.size());
        if (row.row)
            row.row->setShown(used);
        if (!used)
            continue;
        const SaveSystem::KeptGame& game = listed_[static_cast<size_t>(i)];
        setText(row.date, keptAtText(game.keptAt));
        setText(row.detail, describe(game));
        // A damaged game stays listed but has no record, so its button is disabled.
        if (row.restore)
            row.restore->setEnabled(game.record.has_value());
    }
    if (none)
        none->setShown(listed_.empty());
    // Seven kept games give 2 here; with five or fewer the result is zero or negative and the
    // label is hidden.
    const int older = static_cast<int>(listed_.size()) - rowCount;
    if (more) {
        more->setShown(older > 0);
        setText(more, older == 1 ? "1 older kept game is not listed."
                                 : std::to_string(older) + " older kept games are not listed.");
    }
    const Preferences& prefs = host_.platform().preferences;
    const int32_t gone = prefs.getInt(SaveSystem::keptGamesRemovedKey, 0);
    if (removed) {
        removed->setShown(gone > 0);
        setText(removed, (gone == 1 ? std::string("The oldest kept game was")
                                    : std::to_string(gone) + " of the oldest kept games were") +
                             " removed: this device keeps at most " +
                             std::to_string(SaveSystem::keptGamesMax) + ".");
    }
}

void KeptGames::Restore(const std::string& id) {
    // Bounded by the list as well as by the rows, so the id "4" with three games listed does
    // nothing.
    for (int i = 0; i < rowCount && i < static_cast<int>(listed_.size()); ++i) {
        if (id != rowId(i))
            continue;
        const SaveSystem::KeptGame& game = listed_[static_cast<size_t>(i)];
        if (!game.record)
            return;
        // The path is kept rather than the row, since a refresh while the question is open can
        // move the games to other rows.
        pending_ = game.path;
        setText(confirmText, "The game kept on " + keptAtText(game.keptAt) + " (level " +
                                 std::to_string(game.record->Level) + ", Cash " +
                                 CryptoMethods::NotationMethod(game.record->Cash, "F0") +
                                 ") becomes the game you play. The game you play now is kept aside in "
                                 "its place, so you can come back to it.");
        if (confirm)
            confirm->setShown(true);
        return;
    }
}

void KeptGames::ConfirmRestore() {
    if (pending_.empty())
        return;
    // Taken out before the restore, so a second confirmation finds nothing pending. The clear is
    // needed because a moved-from string has an unspecified value.
    const std::string path = std::move(pending_);
    pending_.clear();
    if (confirm)
        confirm->setShown(false);
    switch (save_.RestoreKeptGame(path)) {
        case SaveSystem::RestoreResult::Restored:
            setText(message, restoredText);
            break;
        case SaveSystem::RestoreResult::Unreadable:
            setText(message, unreadableText);
            break;
        case SaveSystem::RestoreResult::NotWritten:
            setText(message, notWrittenText);
            break;
    }
    // Runs after each result, failures included; it rewrites the rows but leaves the message just
    // set.
    Refresh();
}

void KeptGames::CancelRestore() {
    pending_.clear();
    if (confirm)
        confirm->setShown(false);
}

const std::vector<HandlerRow<KeptGames>>& KeptGames::handlerTable() {
    using K = KeptGames;
    // The row ids are spelled out one by one, so a change of rowCount has to be matched here.
    static const std::vector<HandlerRow<K>> table = {
        idHandler("Restore", &K::Restore, {rowId(0), rowId(1), rowId(2), rowId(3), rowId(4)}),
        plainHandler("ConfirmRestore", &K::ConfirmRestore),
        plainHandler("CancelRestore", &K::CancelRestore),
    };
    return table;
}
