/*
 * Keeps one table that is read both ways: from a cause to its row by index, and from a word back
 * to its cause by search. The index works only while the rows stand in enum order, which is
 * checked at compile time.
 */
#include "game/base/KeptCause.h"

#include "host/EnumTable.h"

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

static_assert(rowsInEnumOrder<&KeptCauseRow::cause>(keptCauses), "one row a cause, in the order of the enum");

const KeptCauseRow& keptCause(KeptCause cause) {
    // Sync is 4, for example, so it gets the fifth row.
    return keptCauses[static_cast<size_t>(cause)];
}

std::optional<KeptCause> keptCauseOfWord(const std::string& word) {
    for (const KeptCauseRow& row : keptCauses) {
        // Compared exactly, case included: "sync" gives Sync, "Sync" gives nothing.
        if (word == row.word)
            return row.cause;
    }
    return std::nullopt;
}
