// The game's statics back as a new program has them, for a fixture that starts a game: every test
// is a new program. They outlive the game screen on purpose (see README.md, "Where the state
// lives"): the save count goes on through a restart, the notation setting is read by the pure
// notation functions. The third, SoundManager::Instance, is owned by the host that keeps it and
// clears itself with it, so there is nothing to reset.
#pragma once

#include "game/base/CryptoMethods.h"
#include "game/base/SaveSystem.h"

inline void resetGameStatics() {
    SaveSystem::backUpCount = 0;
    CryptoMethods::CryptoNotationSettings = 0;
}
