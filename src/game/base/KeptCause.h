// Why a game was kept aside: one row a cause, with the word its file name carries
// ("CryptoPlayerdata.txt.<word>-<UTC time>") and what the list of kept games calls it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

enum class KeptCause : uint8_t {
    Damaged,    // it failed to load
    NewGame,    // a new game replaced it
    Import,     // an imported save replaced it
    Restore,    // a kept game brought back replaced it
    Sync,       // a game from another device replaced it
    NotChosen,  // another device's game, which the player chose not to play
    Replaced,   // named by earlier versions for a new game and a restore alike; read, never written
};

struct KeptCauseRow {
    KeptCause cause;
    const char* word;   // in the file name
    const char* label;  // in the list, before the game's level and Cash
};

inline constexpr size_t keptCauseCount = 7;
extern const std::array<KeptCauseRow, keptCauseCount> keptCauses;

const KeptCauseRow& keptCause(KeptCause cause);
// The cause whose word `word` is; nothing for any other word.
std::optional<KeptCause> keptCauseOfWord(const std::string& word);
