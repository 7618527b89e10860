// The game's few process-wide values, put back as a new program starts with them, so no test sees
// what an earlier one in the same test program left behind. They outlive the game screen on
// purpose (see README.md, "Where the state lives").
#pragma once

#include "game/SoundManager.h"
#include "game/base/CryptoMethods.h"
#include "game/base/SaveSystem.h"

inline void resetGameStatics() {
    SaveSystem::backUpCount = 0;                // the rotation between the main file and the backup
    CryptoMethods::CryptoNotationSettings = 0;  // the notation the last loaded record chose
    SoundManager::Instance = nullptr;           // the manager of an earlier test's host
}
