#include "game/base/KeptCause.h"

// clang-format off
constexpr std::array<KeptCauseRow, keptCauseCount> keptCauses = {{
    // cause               word         label
    {KeptCause::Damaged,   "damaged",  "put aside when it failed to load"},
    {KeptCause::NewGame,   "newgame",  "put aside by a new game"},
    {KeptCause::Import,    "import",   "replaced by an import"},
    {KeptCause::Restore,   "restore",  "replaced by a restored game"},
    {KeptCause::Sync,      "sync",     "replaced by a game from another device"},
    {KeptCause::NotChosen, "notchosen", "another device's game, not chosen"},
    {KeptCause::Replaced,  "replaced", "replaced by another game"},
}};
// clang-format on

namespace {

constexpr bool oneRowACauseInOrder() {
    for (size_t i = 0; i < keptCauses.size(); ++i) {
        if (static_cast<size_t>(keptCauses[i].cause) != i)
            return false;
    }
    return true;
}
static_assert(oneRowACauseInOrder(), "one row a cause, in the order of the enum");

}  // namespace

const KeptCauseRow& keptCause(KeptCause cause) {
    return keptCauses[static_cast<size_t>(cause)];
}

std::optional<KeptCause> keptCauseOfWord(const std::string& word) {
    for (const KeptCauseRow& row : keptCauses) {
        if (word == row.word)
            return row.cause;
    }
    return std::nullopt;
}
