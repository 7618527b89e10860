// BaseSystem's saves: the periodic one, and the main file written in the frame of a press that
// changed the record, so nothing a player just did is lost to a reload or a kill.
#include "game/base/BaseSystem.h"

#include "game/base/PlayerStore.h"

void BaseSystem::keepChanges(const std::function<void()>& run) {
    const PlayerData before = Data;
    const uint64_t ownSaves = ownSaves_;
    run();
    if (ownSaves_ == ownSaves && !(Data == before))
        changesPending_ = true;
}

void BaseSystem::saveNow() {
    store_.saveMain(Data);
    ++ownSaves_;
    changesPending_ = false;
    markSaved();
}

void BaseSystem::markSaved() {
    // Set after the save, so they reach the file with the next one.
    Data.offlineProgressCheck = true;
    Data.gameTimeBottomAd = true;
}

void BaseSystem::savePeriodically(float deltaTime) {
    SaveTimer += deltaTime;
    const bool due = SaveTimer >= saveInterval;
    // A periodic save that writes the main file carries the presses' changes with it; one whose
    // turn is the backup's leaves them to a main file write of their own, not counted in the
    // rotation.
    if (changesPending_ && !(due && store_.nextSaveWritesMain()))
        saveNow();
    if (!due)
        return;
    store_.save(Data);
    changesPending_ = false;
    markSaved();
    SaveTimer = 0;
}
